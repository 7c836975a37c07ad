// An exception that no code catches on one of Mono's own threads (thread
// pool, finalizer, a thread started by .NET code). The managed reporter has
// written it to standard error; when the host is to end, Mono then calls
// this hook, which must not return. It ends the JVM through the host's own
// exit, so Java's shutdown hooks run, instead of Mono's C exit.
#include <mono/metadata/exception.h>

#include <unistd.h>

#include "runtime/mono/mono_host.h"
#include "runtime/mono/mono_threads_api.h"

namespace bexil::rt::mono {

namespace {

constexpr int UNHANDLED_STATUS = 255;
void (*END_HOST)(int) = nullptr;

void endHostForUnhandled(MonoObject* /*exception*/, void* /*data*/) {
    // Shutdown hooks may call into .NET and start a collection, which must
    // not wait for this thread while it waits for the hooks: make it one
    // that the collector counts as stopped before it enters Java.
    mono_thread_set_coop_aware();
    void* stackdata;
    mono_threads_enter_gc_safe_region_unbalanced(&stackdata);
    if (END_HOST) END_HOST(UNHANDLED_STATUS);
    _exit(UNHANDLED_STATUS);
}

} // namespace

void installUnhandledHook(const StartOptions& options) {
    END_HOST = options.endHost;
    mono_install_unhandled_exception_hook(&endHostForUnhandled, nullptr);
}

} // namespace bexil::rt::mono
