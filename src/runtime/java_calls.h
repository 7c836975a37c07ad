// Calls from managed code into the host (Java): the host's functions, which
// the boundary sets once before the runtime starts, and which each backend
// hands to managed code (Mono as internal calls, CoreCLR as function
// pointers) inside a ManagedCallerScope.
#pragma once

#include <cstdint>

namespace bexil::rt {

struct JavaCalls {
    // Calls a Java callback with the arguments of a callback frame (managed
    // memory laid out as the Java API's frame); answers the frame's status.
    // buffer caches the frame's Java view, made on first use.
    int32_t (*call)(void* target, void* frame, int32_t argCount, void** buffer);
    // Lets go of a Java global reference (a callback, a Java exception, a frame's view).
    void (*release)(void* ref);
    // A new live handle whose record managed code fills: the handle in the
    // low 32 bits, the record in the high 32; 0 when none can be had.
    int64_t (*reserveHandle)();
};

void setJavaCalls(const JavaCalls& calls);
const JavaCalls& javaCalls();

} // namespace bexil::rt
