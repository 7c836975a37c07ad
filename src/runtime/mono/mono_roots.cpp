// Root arrays over Mono: an object[] held by one GC handle for the process.
// The arrays are large enough for Mono's large-object space, which never
// moves them; each access still goes through the handle.
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <new>

#include "runtime/mono/mono_host.h"

namespace bexil::rt {

using namespace mono;

namespace {

// A root array is the GC handle of its object[].
uint32_t handleOf(RootArray array) { return static_cast<uint32_t>(array); }

MonoArray* arrayOf(RootArray array) { return reinterpret_cast<MonoArray*>(mono_gchandle_get_target(handleOf(array))); }

} // namespace

RootArray newRootArray(std::size_t length) {
    MonoArray* a = mono_array_new(host().domain, mono_get_object_class(), length);
    if (!a) throw std::bad_alloc();
    return RootArray{mono_gchandle_new(reinterpret_cast<O>(a), false)};
}

void freeRootArray(RootArray array) noexcept { mono_gchandle_free(handleOf(array)); }

void setRootSlot(RootArray array, std::size_t index, const Ref& value) {
    MonoArray* a = arrayOf(array);
    mono_array_setref(a, index, raw(value));
}

void clearRootSlot(RootArray array, std::size_t index) noexcept {
    MonoArray* a = arrayOf(array);
    mono_array_setref(a, index, nullptr);
}

Ref rootSlot(RootArray array, std::size_t index) { return own(mono_array_get(arrayOf(array), O, index)); }

void newStringInSlot(RootArray array, std::size_t index, std::u16string_view text) {
    MonoString* s = mono_string_new_utf16(host().domain, reinterpret_cast<const mono_unichar2*>(text.data()),
                                          static_cast<int32_t>(text.size()));
    if (!s) throw std::bad_alloc();
    MonoArray* a = arrayOf(array);
    mono_array_setref(a, index, reinterpret_cast<O>(s));
}

} // namespace bexil::rt
