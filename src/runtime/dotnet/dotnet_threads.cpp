// A JVM thread's part in a call, on CoreCLR. CoreCLR makes a native thread
// known to itself at its first call of an [UnmanagedCallersOnly] entry and
// forgets it when the thread exits, and a thread runs managed code (where a
// collection stops it) only inside an entry. Between entries, in the
// library's own C++ and in Java, the thread is in CoreCLR's preemptive mode,
// which a collection never waits for. So the scopes change no runtime state;
// they only count, for the fault dispatcher: whether managed code may be
// running on the thread when it faults.
#include "runtime/dotnet/dotnet_host.h"

#include <signal.h>

namespace bexil::rt {

namespace dotnet {
namespace {

struct ThreadState {
    int depth;     // bridge calls under way
    int hostDepth; // stretches of host code inside them
    bool jvmThread; // entered its first call from host code, not from managed code
};

__attribute__((tls_model("initial-exec"))) thread_local ThreadState THREAD;

} // namespace

// A fault is CoreCLR's where managed code may run: inside a call, outside
// its stretches of host code; or on a thread of CoreCLR's own, which has an
// alternate signal stack of CoreCLR's, where a JVM thread that never called
// the bridge has none. A JVM thread between calls runs only JVM code.
faults::Owner ownerOf(int, siginfo_t*, void*) {
    const ThreadState& t = THREAD;
    if (t.hostDepth > 0) return faults::Owner::Host;
    if (t.depth > 0) return faults::Owner::Runtime;
    if (t.jvmThread) return faults::Owner::Host;
    stack_t alt;
    if (sigaltstack(nullptr, &alt) == 0 && !(alt.ss_flags & SS_DISABLE)) return faults::Owner::Runtime;
    return faults::Owner::Host;
}

} // namespace dotnet

using dotnet::THREAD;

// A call inside a stretch of host code (Java called from .NET calls .NET
// again) runs managed code until it returns: its host stretches are put
// aside meanwhile.
CallScope::CallScope() : saved_(THREAD.hostDepth) {
    THREAD.hostDepth = 0;
    if (THREAD.depth++ == 0 && saved_ == 0) THREAD.jvmThread = true;
}
CallScope::~CallScope() {
    --THREAD.depth;
    THREAD.hostDepth = saved_;
}

// Called from managed code, the thread runs managed code until a HostScope.
ManagedCallerScope::ManagedCallerScope() noexcept : saved_(THREAD.hostDepth) {
    THREAD.hostDepth = 0;
    ++THREAD.depth;
}
ManagedCallerScope::~ManagedCallerScope() {
    --THREAD.depth;
    THREAD.hostDepth = saved_;
}

HostScope::HostScope() noexcept : cookie_(nullptr) {
    if (THREAD.depth == 0) return;
    ++THREAD.hostDepth;
    cookie_ = &THREAD;
}
HostScope::~HostScope() {
    if (cookie_) --THREAD.hostDepth;
}

} // namespace bexil::rt
