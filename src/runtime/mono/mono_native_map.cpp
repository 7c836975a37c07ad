// The internal call behind Bexil.Runtime.NativeHost.MapNativeLibrary: a
// DllImport's library name mapped to a file in Mono's global map, which Mono
// reads before its own search (an exact, case-sensitive name; the entry
// added last wins).
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>
#include <mono/utils/mono-publib.h>

#include "runtime/mono/mono_host.h"
#include "runtime/mono/mono_threads_api.h"

namespace bexil::rt::mono {

namespace {

// Runs GC-unsafe: it reads managed strings.
BEXIL_STACK_COPIED void mapNativeLibraryIcall(MonoString* name, MonoString* path) {
    void* stackdata;
    void* cookie = mono_threads_enter_gc_unsafe_region(&stackdata);
    char* dll = mono_string_to_utf8(name);
    char* target = mono_string_to_utf8(path);
    if (dll && target) mono_dllmap_insert(nullptr, dll, nullptr, target, nullptr); // copies both
    mono_free(target);
    mono_free(dll);
    mono_threads_exit_gc_unsafe_region(cookie, &stackdata);
}

} // namespace

void registerNativeMapIcall() {
    mono_add_internal_call("Bexil.Runtime.NativeHost::MapNativeLibrary",
                           reinterpret_cast<const void*>(&mapNativeLibraryIcall));
}

} // namespace bexil::rt::mono
