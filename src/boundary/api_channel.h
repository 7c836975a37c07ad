// The Java API's own natives, on org.orvane.net.api.Channel: bound with
// JNI RegisterNatives when the runtime starts, never exported.
#pragma once

#include <jni.h>

namespace bexil::boundary {

// Binds the natives of org.orvane.net.api.Channel, found through the class
// loader of the calling native's class (the API ships in the same jar as
// org.orvane.net.Object). Finding the class may initialise it, which runs
// Java code: called outside any call. A class that is not there (a jar
// without the API) is passed over.
void registerApiChannel(JNIEnv* env) noexcept;

} // namespace bexil::boundary
