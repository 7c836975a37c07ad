// Calls from .NET into Java: a .NET delegate, event handler, task
// continuation or interface proxy that stands for a Java object calls it
// through here, on whatever thread it runs.
#pragma once

#include <jni.h>

namespace bexil::boundary {

// Gives the runtime layer the functions its managed code calls (before the
// runtime starts).
void useJavaCallbacks() noexcept;

// Finds the API's dispatcher class, org.orvane.net.api.Callbacks, through
// the class loader of the calling native's class, and keeps it. Called
// outside any call (finding its method initialises the class). A jar
// without the API leaves callbacks unavailable: each then fails saying so.
void registerJavaCallbacks(JNIEnv* env) noexcept;

} // namespace bexil::boundary
