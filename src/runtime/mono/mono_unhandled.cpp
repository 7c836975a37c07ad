// Exceptions that no code catches on one of Mono's own threads (thread pool,
// finalizer, a thread started by .NET code).
//
// By default Mono's current policy applies: the managed reporter writes the
// exception to standard error, then Mono calls the hook below, which must
// not return; it ends the JVM through the host's own exit, so Java's shutdown
// hooks run, instead of Mono's C exit.
//
// When the host is to go on, Mono's legacy policy keeps such a thread alive
// but drops the exception without a word. The outermost managed frames of
// those threads (the pool's callback, a thread's start, every finalizer) are
// then instrumented for an exception leaving them, and each one is reported
// as it leaves.
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/profiler.h>

#include <unistd.h>

#include <cstring>

#include "runtime/mono/mono_host.h"
#include "runtime/mono/mono_threads_api.h"

struct _MonoProfiler {
    int unused;
};

namespace bexil::rt::mono {

namespace {

constexpr int UNHANDLED_STATUS = 255;
void (*END_HOST)(int) = nullptr;
MonoProfiler PROFILER;

// The exception last reported on this thread: a finalizer's exception also
// leaves the finalizers of its subclasses, and is reported once.
thread_local uint32_t LAST_REPORTED = 0;

BEXIL_STACK_COPIED void endHostForUnhandled(MonoObject* /*exception*/, void* /*data*/) {
    // Shutdown hooks may call into .NET and start a collection, which must
    // not wait for this thread while it waits for the hooks: make it one
    // that the collector counts as stopped before it enters Java.
    mono_thread_set_coop_aware();
    void* stackdata;
    mono_threads_enter_gc_safe_region_unbalanced(&stackdata);
    if (END_HOST) END_HOST(UNHANDLED_STATUS);
    _exit(UNHANDLED_STATUS);
}

// Behind NativeHost.EndHost, for a stack overflow, which no policy
// survives. Internal calls may run GC-safe: running first, whatever it was.
BEXIL_STACK_COPIED void endHostIcall() {
    void* stackdata;
    mono_threads_enter_gc_unsafe_region(&stackdata);
    endHostForUnhandled(nullptr, nullptr);
}

bool named(MonoMethod* method, const char* ns, const char* cls) {
    MonoClass* k = mono_method_get_class(method);
    return std::strcmp(mono_class_get_namespace(k), ns) == 0 && std::strcmp(mono_class_get_name(k), cls) == 0;
}

// The frames below which an exception has no catcher left on those threads.
bool outermost(MonoMethod* method) {
    const char* name = mono_method_get_name(method);
    if (std::strcmp(name, "Finalize") == 0) return true;
    if (std::strcmp(name, "PerformWaitCallback") == 0) return named(method, "System.Threading", "_ThreadPoolWaitCallback");
    if (std::strcmp(name, "ThreadStart") == 0) return named(method, "System.Threading", "ThreadHelper");
    return false;
}

MonoProfilerCallInstrumentationFlags instrument(MonoProfiler*, MonoMethod* method) {
    return outermost(method) ? MONO_PROFILER_CALL_INSTRUMENTATION_EXCEPTION_LEAVE
                             : MONO_PROFILER_CALL_INSTRUMENTATION_NONE;
}

void exceptionLeaves(MonoProfiler*, MonoMethod* method, MonoObject* exception) {
    if (!exception || !outermost(method)) return;
    if (LAST_REPORTED && mono_gchandle_get_target(LAST_REPORTED) == exception) return;
    if (LAST_REPORTED) mono_gchandle_free(LAST_REPORTED);
    LAST_REPORTED = mono_gchandle_new(exception, false);
    MonoObject* ex = nullptr;
    host().thunks.ReportDropped(exception, &ex);
}

} // namespace

void prepareUnhandledPolicy(const StartOptions& options) {
    END_HOST = options.endHost;
    if (options.endHostOnUnhandled) return;
    mono_config_parse_memory(
        "<configuration><runtime><legacyUnhandledExceptionPolicy enabled=\"1\"/></runtime></configuration>");
    MonoProfilerHandle handle = mono_profiler_create(&PROFILER);
    mono_profiler_set_call_instrumentation_filter_callback(handle, &instrument);
    mono_profiler_set_method_exception_leave_callback(handle, &exceptionLeaves);
}

void installUnhandledHook() {
    mono_add_internal_call("Bexil.Runtime.NativeHost::EndHost", reinterpret_cast<const void*>(&endHostIcall));
    mono_install_unhandled_exception_hook(&endHostForUnhandled, nullptr);
}

} // namespace bexil::rt::mono
