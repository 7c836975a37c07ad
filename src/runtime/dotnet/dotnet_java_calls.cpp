// The function pointers behind Bexil.Runtime.NativeHost's calls into Java,
// on CoreCLR: called from managed code in preemptive mode (a collection
// does not wait for the thread), they mark the stretch for the fault
// dispatcher, and the host's function marks its Java code as host code.
#include "runtime/dotnet/dotnet_host.h"
#include "runtime/java_calls.h"
#include "runtime/runtime.h"

namespace bexil::rt::dotnet {

namespace {

int32_t callJavaEntry(void* target, void* frame, int32_t argCount, void** buffer) noexcept {
    ManagedCallerScope caller;
    return javaCalls().call(target, frame, argCount, buffer);
}

void releaseJavaEntry(void* ref) noexcept {
    ManagedCallerScope caller;
    javaCalls().release(ref);
}

int64_t reserveHandleEntry() noexcept {
    ManagedCallerScope caller;
    return javaCalls().reserveHandle();
}

void* const ENTRIES[] = {reinterpret_cast<void*>(&callJavaEntry), reinterpret_cast<void*>(&releaseJavaEntry),
                         reinterpret_cast<void*>(&reserveHandleEntry)};

} // namespace

void installJavaCallEntries() { installJavaCalls(ENTRIES); }

} // namespace bexil::rt::dotnet
