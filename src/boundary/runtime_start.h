// Starts the managed runtime on the first bridge call, with what the JVM
// says about it, and lets the runtime end the JVM through Java's own exit.
#pragma once

#include <jni.h>

#include "runtime/runtime.h"

namespace bexil::boundary {

namespace detail {
void startRuntimeOnce(JNIEnv* env);
} // namespace detail

// The JVM the library runs in, known from the first call on; null before.
JavaVM* javaVm() noexcept;

// Starts the runtime once per process (cheap once it runs: the started check
// is inline here, and the backend's one load is inlined at link time). The
// system property "org.orvane.net.unhandledException" chooses what an
// exception that no .NET code catches on a .NET thread does: "exit" (the
// default) ends the JVM with status 255 through System.exit, so shutdown
// hooks run; "continue" reports it and goes on.
inline void startRuntime(JNIEnv* env) {
    if (__builtin_expect(!rt::isStarted(), 0)) detail::startRuntimeOnce(env);
}

} // namespace bexil::boundary
