// A JVM thread's part in a call, on CoreCLR. Nothing to do: CoreCLR makes a
// native thread known to itself at its first call of an [UnmanagedCallersOnly]
// entry and forgets it when the thread exits, and a thread runs managed code
// (where a collection stops it) only inside an entry. Between entries, in
// the library's own C++ and in Java, the thread is in CoreCLR's preemptive
// mode, which a collection never waits for: the scopes only mark the places
// where Mono needs its thread-state changes.
#include "runtime/runtime.h"

namespace bexil::rt {

CallScope::CallScope() {}
CallScope::~CallScope() {}

HostScope::HostScope() noexcept : cookie_(nullptr) {}
HostScope::~HostScope() {}

} // namespace bexil::rt
