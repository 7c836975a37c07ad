// The Mono backend's process-wide state: the root domain and the unmanaged
// thunks of the operations; and what its files share about threads and
// signals.
#pragma once

#include <mono/metadata/object.h>
#include <pthread.h>

#include <cstdint>

#include <string>

#include "runtime/ref_access.h"
#include "runtime/runtime.h"

namespace bexil::rt::mono {

using O = MonoObject*;
using Ex = MonoObject**;

// Thunks of the Mono backend's own managed methods, besides the operations.
struct HostThunks {
    void (*InstallUnhandledReporter)(int32_t, Ex);
    void (*ReportDropped)(O, Ex);
};

struct Host {
    MonoDomain* domain = nullptr;
    // The unmanaged thunk of each operation's method, in table order.
    void* operations[net::OPERATION_COUNT] = {};
    HostThunks thunks{};
};

// The started runtime; the calling thread must be attached.
const Host& host();

// The low pages of the calling thread's stack: its bottom, and bit i set
// when page i from the bottom cannot be read (low is null when unknown).
struct LowStack {
    char* low;
    uint32_t unreadable;
};
LowStack probeLowStack();
// Gives back the low pages that became unreadable since before was taken
// (Mono's guard), keeping those the JVM had protected itself.
void giveBackGuardPages(const LowStack& before);
// The JVM's SIGSEGV and SIGQUIT actions, saved before Mono starts; after the
// start SIGQUIT is the JVM's again and faults are dispatched.
void saveHostSignals();
void restoreHostSignals();

// Threads (mono_threads.cpp): the thread that starts Mono, and the key
// whose destructor detaches an exiting thread.
void noteStartingThread(const LowStack& lowStack);
// Whether the calling thread is a JVM thread outside any call; reads only
// thread-local state, so a signal handler may ask.
bool jvmThreadBetweenCalls() noexcept;
void detachExitingThread(void* thread);
pthread_key_t detachKey();

// Exceptions that no code catches on Mono's threads (mono_unhandled.cpp):
// the policy, chosen before Mono starts, and the hook, after.
void prepareUnhandledPolicy(const StartOptions& options);
void installUnhandledHook();

// Before Mono starts (mono_start_checks.cpp): refuses a start for which
// Mono would end the process (an unknown MONO_DEBUG option), and names on
// stderr an exit that happens while starting is true.
void checkStartEnvironment();
void watchExitDuringStart(bool starting);

// Names of compiled code for perf, when BEXIL_PERF_MAP asks (mono_perf_map.cpp).
void startPerfMapIfAsked();

// The internal calls of managed code into Java (mono_java_calls.cpp).
void registerJavaCallIcalls();

// Start-up fails with this reason (a StartError naming Mono).
[[noreturn]] void startFailure(const std::string& what);

// Operations (mono_ops.cpp): binds every operation of the table to its
// method of class Ops, checking the method's real signature.
void bindOperations(Host& host, MonoClass* ops);
// Checks a method's result and parameter types against a signature; the
// text of the first difference, or empty.
std::string signatureMismatch(MonoMethod* method, const net::SignatureInfo& expected);

// A Ref's root is a pinned GC handle: its target, for passing straight into
// a thunk, stays at one address while the Ref lives.
inline O raw(const Ref& ref) {
    auto handle = static_cast<uint32_t>(detail::RefAccess::root(ref));
    return handle ? mono_gchandle_get_target(handle) : nullptr;
}

// A Ref owning a new pinned root to obj (an empty Ref for null).
inline Ref own(O obj) { return obj ? detail::RefAccess::adopt(Root{mono_gchandle_new(obj, true)}) : Ref(); }

// Raises a managed exception left by a thunk as ManagedError.
inline void check(O exception) {
    if (exception) throw ManagedError(own(exception));
}

inline Ref result(O obj, O exception) {
    check(exception);
    return own(obj);
}

} // namespace bexil::rt::mono
