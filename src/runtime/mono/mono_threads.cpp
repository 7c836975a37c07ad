// The thread states of JVM threads in Mono's cooperative suspend.
//
// Every JVM thread that calls the bridge is attached to Mono once. Outside a
// call it stays GC-safe: Mono's stop-the-world then counts it as stopped and
// never signals it or waits for it, whatever Java or HotSpot code it runs.
// Entering the outermost call takes it out of that state (waiting for a
// collection under way to finish); leaving the call puts it back. Inside a
// call a running thread is stopped only at a safepoint of managed code or at
// its next transition.
#include <mono/metadata/threads.h>

#include <pthread.h>

#include "runtime/mono/mono_host.h"
#include "runtime/mono/mono_threads_api.h"

namespace bexil::rt {

namespace mono {
namespace {

struct ThreadState {
    void* info;      // the thread's MonoThreadInfo: the cookie of its transitions
    int depth;       // bridge calls under way on this thread
    bool attached;
    bool running;    // GC-unsafe: inside a call, outside its stretches of host code
    bool startedMono; // this thread ran mono_jit_init_version, which leaves it GC-safe
    LowStack lowStack; // the low stack pages before Mono's guard, for the thread that starts Mono
};

// Read twice by every call: the static TLS model (as STACK_LOW of the stack
// guard already asks) makes that a plain load rather than a __tls_get_addr call.
__attribute__((tls_model("initial-exec"))) thread_local ThreadState THREAD;

// Attaches the calling thread and leaves it running: first out of the
// GC-safe state the start-up left it in, then attached, then its stack given
// back to the JVM, then coop-aware.
BEXIL_STACK_COPIED void attach(ThreadState& t) {
    LowStack before = t.startedMono ? t.lowStack : probeLowStack();
    void* stackdata;
    if (t.startedMono) mono_threads_exit_gc_safe_region_unbalanced(mono_thread_info_current_unchecked(), &stackdata);
    MonoThread* thread = mono_thread_attach(host().domain);
    giveBackGuardPages(before);
    mono_thread_set_coop_aware();
    t.info = mono_thread_info_current_unchecked();
    pthread_setspecific(detachKey(), thread);
    t.attached = true;
}

} // namespace

bool jvmThreadBetweenCalls() noexcept { return THREAD.attached && THREAD.depth == 0; }

void noteStartingThread(const LowStack& lowStack) {
    THREAD.startedMono = true;
    THREAD.lowStack = lowStack;
}

// Runs at the exit of an attached thread, which is GC-safe then; the key is
// made before Mono starts, so this runs before Mono's own clean-up.
BEXIL_STACK_COPIED void detachExitingThread(void* thread) {
    if (!thread) return;
    void* stackdata;
    mono_threads_exit_gc_safe_region_unbalanced(mono_thread_info_current_unchecked(), &stackdata);
    mono_thread_detach(static_cast<MonoThread*>(thread));
}

} // namespace mono

using namespace mono;

// The outermost call, or a call inside a stretch of host code (Java called
// from .NET calls .NET again), takes the thread out of the GC-safe state;
// it goes back when the call returns.
BEXIL_STACK_COPIED CallScope::CallScope() : saved_(0) {
    ThreadState& t = THREAD;
    ++t.depth;
    if (t.running) return;
    if (!t.attached) {
        try {
            if (!host().domain) throw StartError("bexil: the runtime is not started");
            attach(t);
        } catch (...) {
            --t.depth;
            throw;
        }
    } else {
        void* stackdata;
        mono_threads_exit_gc_safe_region_unbalanced(t.info, &stackdata);
    }
    t.running = true;
    saved_ = 1;
}

BEXIL_STACK_COPIED CallScope::~CallScope() {
    ThreadState& t = THREAD;
    --t.depth;
    if (!saved_) return;
    void* stackdata;
    t.info = mono_threads_enter_gc_safe_region_unbalanced(&stackdata);
    t.running = false;
}

// Managed code called native code: the thread is GC-unsafe (the internal
// call's thunk makes sure of it), on a JVM thread inside a call or on a
// thread of Mono's own, which Mono registered itself (and detaches itself).
ManagedCallerScope::ManagedCallerScope() noexcept : saved_(0) {
    ThreadState& t = THREAD;
    if (!t.attached) {
        t.info = mono_thread_info_current_unchecked();
        t.attached = true;
    }
    saved_ = t.running ? 1 : 0;
    t.running = true;
    ++t.depth;
}

ManagedCallerScope::~ManagedCallerScope() {
    ThreadState& t = THREAD;
    --t.depth;
    t.running = saved_ != 0;
}

BEXIL_STACK_COPIED HostScope::HostScope() noexcept : cookie_(nullptr) {
    ThreadState& t = THREAD;
    if (!t.running) return; // already GC-safe, or never attached
    void* stackdata;
    cookie_ = mono_threads_enter_gc_safe_region_unbalanced(&stackdata);
    t.running = false;
}

BEXIL_STACK_COPIED HostScope::~HostScope() {
    if (!cookie_) return;
    void* stackdata;
    mono_threads_exit_gc_safe_region_unbalanced(cookie_, &stackdata);
    THREAD.running = true;
}

} // namespace bexil::rt
