// Starts the managed runtime on the first bridge call, with what the JVM
// says about it, and lets the runtime end the JVM through Java's own exit.
#pragma once

#include <jni.h>

#include <atomic>

namespace bexil::boundary {

namespace detail {
// Set once the runtime runs, so that every later call checks it inline.
extern std::atomic<bool> RUNTIME_RUNNING;
void startRuntimeOnce(JNIEnv* env);
} // namespace detail

// Starts the runtime once per process (cheap once it runs). The system
// property "org.orvane.net.unhandledException" chooses what an exception
// that no .NET code catches on a .NET thread does: "exit" (the default)
// ends the JVM with status 255 through System.exit, so shutdown hooks run;
// "continue" reports it and goes on.
inline void startRuntime(JNIEnv* env) {
    if (__builtin_expect(!detail::RUNTIME_RUNNING.load(std::memory_order_acquire), 0)) detail::startRuntimeOnce(env);
}

// Whether the runtime runs, as startRuntime last saw it (rt::isStarted without a call).
inline bool runtimeRunning() noexcept { return detail::RUNTIME_RUNNING.load(std::memory_order_acquire); }

} // namespace bexil::boundary
