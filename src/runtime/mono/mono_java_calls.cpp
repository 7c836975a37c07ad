// The internal calls behind Bexil.Runtime.NativeHost's calls into Java, on
// Mono. They are raw internal calls: Mono calls them GC-unsafe, with no
// transition of its own around them (an ordinary internal call is wrapped
// in a GC-safe stretch, which would take two more transitions a call). The
// host's function they call leaves that state (a HostScope) for the Java
// code, and for anything that can block.
#include <mono/metadata/loader.h>

#include "runtime/java_calls.h"
#include "runtime/mono/mono_host.h"
#include "runtime/mono/mono_threads_api.h"
#include "runtime/runtime.h"

namespace bexil::rt::mono {

namespace {

int32_t callJavaIcall(void* target, void* frame, int32_t argCount, void** buffer) {
    ManagedCallerScope caller;
    return javaCalls().call(target, frame, argCount, buffer);
}

int32_t callJavaTypedIcall(void* method, int32_t kind, const void* args, void* result) {
    ManagedCallerScope caller;
    return javaCalls().callTyped(method, kind, args, result);
}

void* typedMethodIcall(void* target, int32_t shape) {
    ManagedCallerScope caller;
    return javaCalls().typedMethod(target, shape);
}

void releaseJavaIcall(void* ref) {
    ManagedCallerScope caller;
    javaCalls().release(ref);
}

int64_t reserveHandleIcall() {
    ManagedCallerScope caller;
    return javaCalls().reserveHandle();
}

} // namespace

void registerJavaCallIcalls() {
    mono_dangerous_add_raw_internal_call("Bexil.Runtime.NativeHost::CallJava",
                                         reinterpret_cast<const void*>(&callJavaIcall));
    mono_dangerous_add_raw_internal_call("Bexil.Runtime.NativeHost::CallJavaTyped",
                                         reinterpret_cast<const void*>(&callJavaTypedIcall));
    mono_dangerous_add_raw_internal_call("Bexil.Runtime.NativeHost::TypedMethod",
                                         reinterpret_cast<const void*>(&typedMethodIcall));
    mono_dangerous_add_raw_internal_call("Bexil.Runtime.NativeHost::ReleaseJava",
                                         reinterpret_cast<const void*>(&releaseJavaIcall));
    mono_dangerous_add_raw_internal_call("Bexil.Runtime.NativeHost::ReserveHandle",
                                         reinterpret_cast<const void*>(&reserveHandleIcall));
}

} // namespace bexil::rt::mono
