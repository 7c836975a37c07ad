// The internal calls behind Bexil.Runtime.NativeHost's calls into Java, on
// Mono. Each runs GC-unsafe while it reads or makes managed state, and the
// host's function it calls leaves that state (a HostScope) for the Java code.
#include <mono/metadata/loader.h>

#include "runtime/java_calls.h"
#include "runtime/mono/mono_host.h"
#include "runtime/mono/mono_threads_api.h"
#include "runtime/runtime.h"

namespace bexil::rt::mono {

namespace {

BEXIL_STACK_COPIED int32_t callJavaIcall(void* target, void* frame, int32_t argCount, void** buffer) {
    void* stackdata;
    void* cookie = mono_threads_enter_gc_unsafe_region(&stackdata);
    int32_t status;
    {
        ManagedCallerScope caller;
        status = javaCalls().call(target, frame, argCount, buffer);
    }
    mono_threads_exit_gc_unsafe_region(cookie, &stackdata);
    return status;
}

BEXIL_STACK_COPIED void releaseJavaIcall(void* ref) {
    void* stackdata;
    void* cookie = mono_threads_enter_gc_unsafe_region(&stackdata);
    {
        ManagedCallerScope caller;
        javaCalls().release(ref);
    }
    mono_threads_exit_gc_unsafe_region(cookie, &stackdata);
}

BEXIL_STACK_COPIED int64_t reserveHandleIcall() {
    void* stackdata;
    void* cookie = mono_threads_enter_gc_unsafe_region(&stackdata);
    int64_t handle;
    {
        ManagedCallerScope caller;
        handle = javaCalls().reserveHandle();
    }
    mono_threads_exit_gc_unsafe_region(cookie, &stackdata);
    return handle;
}

} // namespace

void registerJavaCallIcalls() {
    mono_add_internal_call("Bexil.Runtime.NativeHost::CallJava", reinterpret_cast<const void*>(&callJavaIcall));
    mono_add_internal_call("Bexil.Runtime.NativeHost::ReleaseJava", reinterpret_cast<const void*>(&releaseJavaIcall));
    mono_add_internal_call("Bexil.Runtime.NativeHost::ReserveHandle",
                           reinterpret_cast<const void*>(&reserveHandleIcall));
}

} // namespace bexil::rt::mono
