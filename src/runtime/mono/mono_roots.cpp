// Root arrays over Mono: an object[] held by one pinned GC handle for the
// process. Pinned, the array never moves, so the address of its first slot
// is kept beside the handle and slots are read and cleared in place, with no
// call into Mono (whose every embedding function pays for a thread-state
// check). A slot is read only inside a call (GC-unsafe), so no collection
// moves its target meanwhile; clearing one is safe from any thread, see
// clearRootSlot.
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <new>

#include "runtime/mono/mono_host.h"

namespace bexil::rt {

using namespace mono;

namespace {

struct RootPage {
    uint32_t handle;
    MonoArray* array;
    O* slots;
};

RootPage& pageOf(RootArray array) { return *reinterpret_cast<RootPage*>(static_cast<std::uintptr_t>(array)); }

} // namespace

RootArray newRootArray(std::size_t length) {
    MonoArray* a = mono_array_new(host().domain, mono_get_object_class(), length);
    if (!a) throw std::bad_alloc();
    auto* page = new RootPage{mono_gchandle_new(reinterpret_cast<O>(a), true), a,
                              reinterpret_cast<O*>(mono_array_addr_with_size(a, sizeof(O), 0))};
    return RootArray{reinterpret_cast<std::uintptr_t>(page)};
}

void freeRootArray(RootArray array) noexcept {
    RootPage* page = &pageOf(array);
    mono_gchandle_free(page->handle);
    delete page;
}

void setRootSlot(RootArray array, std::size_t index, const Ref& value) {
    RootPage& page = pageOf(array);
    mono_array_setref(page.array, index, raw(value));
}

// A pointer-size null store, from any thread: one inside a call, one
// outside (GC-safe, so a collection may run meanwhile) or one Mono never
// saw. The array does not move. Null creates no reference, so no card needs
// marking (Mono's JIT stores null without a barrier too), and sgen's
// concurrent mark rescans only what was written during it: at worst the old
// target is marked once more. A collection that moves the target may write
// its new address back into the slot after the null: the freed slot then
// holds the object until its record is issued again, which overwrites the
// slot before the record is published. Nothing reads the slot of a record
// that is not live.
void clearRootSlot(RootArray array, std::size_t index) noexcept {
    __atomic_store_n(&pageOf(array).slots[index], nullptr, __ATOMIC_RELAXED);
}

void prefetchRootSlot(RootArray array, std::size_t index) noexcept {
    __builtin_prefetch(&pageOf(array).slots[index], 1);
}

Ref rootSlot(RootArray array, std::size_t index) {
    return own(__atomic_load_n(&pageOf(array).slots[index], __ATOMIC_RELAXED));
}

// Made by the embedding API: no managed call, whose thunk and string
// allocation (an internal call with a handle frame) cost more on Mono.
void newStringInSlot(RootArray array, std::size_t index, int32_t, std::u16string_view text) {
    MonoString* s = mono_string_new_utf16(host().domain, reinterpret_cast<const mono_unichar2*>(text.data()),
                                          static_cast<int32_t>(text.size()));
    if (!s) throw std::bad_alloc();
    mono_array_setref(pageOf(array).array, index, reinterpret_cast<O>(s));
}

void registerRootPage(std::size_t page, RootArray array) {
    net::installRootPage(static_cast<int32_t>(page), own(reinterpret_cast<O>(pageOf(array).array)));
}

} // namespace bexil::rt
