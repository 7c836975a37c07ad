// Starts the managed runtime on the first bridge call, with what the JVM
// says about it, and lets the runtime end the JVM through Java's own exit.
#pragma once

#include <jni.h>

namespace bexil::boundary {

// Starts the runtime once per process (cheap once it runs). The system
// property "org.orvane.net.unhandledException" chooses what an exception
// that no .NET code catches on a .NET thread does: "exit" (the default)
// ends the JVM with status 255 through System.exit, so shutdown hooks run;
// "continue" reports it and goes on.
void startRuntime(JNIEnv* env);

} // namespace bexil::boundary
