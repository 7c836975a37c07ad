// Which handler a SIGSEGV on a JVM thread belongs to, while Mono's handler
// and the JVM's share the signal.
//
// Mono ends the process with "Stack overflow" for any fault within 64 KiB of
// a thread's stack bottom, on either side of it. Outside managed code such a
// fault is the JVM's: above the bottom lie HotSpot's stack zones (and the
// guard pages given back to it), below it whatever the JVM has mapped there,
// such as its safepoint polling page, which the address-space layout can put
// right under a thread's stack. The JVM arms that page at every safepoint,
// and a thread in a compiled loop then faults on it and must be stopped, not
// killed.
#pragma once

#include <cstdint>

namespace bexil::rt::mono {

// The reach of Mono's hard stack-overflow test around a stack bottom.
constexpr std::uintptr_t HARD_OVERFLOW_REACH = 64 * 1024;

// Whether the fault address lies where Mono would take it for a hard stack
// overflow of the thread whose stack starts at low (null: not known).
inline bool nearStackBottom(const void* addr, const void* low) {
    if (!low) return false;
    auto a = reinterpret_cast<std::uintptr_t>(addr);
    auto l = reinterpret_cast<std::uintptr_t>(low);
    return a < l ? l - a < HARD_OVERFLOW_REACH : a - l < HARD_OVERFLOW_REACH;
}

} // namespace bexil::rt::mono
