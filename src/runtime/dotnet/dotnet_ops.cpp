// The runtime operations over CoreCLR: each operation of the table calls
// its generated entry shim; and the primitives that Mono's embedding API
// does natively, each a managed call here.
#include <string>

#include "runtime/dotnet/dotnet_host.h"

namespace bexil::rt {

using namespace dotnet;

// The operations of the table.
namespace net {
#define BEXIL_DEFINE_OPERATION(cppName, ManagedName, Sig) \
    const Operation<Sig> cppName{&dotnet::OperationCall<OpId::ManagedName, Sig>::run};
BEXIL_RUNTIME_OPERATIONS(BEXIL_DEFINE_OPERATION)
#undef BEXIL_DEFINE_OPERATION
} // namespace net

// References
void Ref::freeRoot(Root root) noexcept {
    try {
        prim::freeHandle(reinterpret_cast<void*>(root));
    } catch (...) {
        // Freeing a live handle does not fail; nothing to hand an error to.
    }
}

Ref Ref::copy() const { return prim::sameObject(*this); }

// Text
Ref newString(std::u16string_view text) {
    return prim::newString(text.data(), static_cast<int32_t>(text.size()));
}

std::u16string toUtf16(const Ref& str) {
    if (str.isNull()) return {};
    char16_t small[256];
    int32_t length = prim::copyChars(str, small, static_cast<int32_t>(sizeof small / sizeof small[0]));
    if (static_cast<std::size_t>(length) <= sizeof small / sizeof small[0]) return std::u16string(small, length);
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    prim::copyChars(str, text.data(), length);
    return text;
}

// Arrays
std::size_t arrayLength(const Ref& a) { return static_cast<std::size_t>(prim::arrayLength(a)); }
Ref arrayGet(const Ref& a, std::size_t index) { return prim::arrayGet(a, static_cast<int32_t>(index)); }

// Root arrays: an object[] on the pinned object heap behind a GC handle of
// its own, for the process. The pinned object heap is never compacted, so
// the address of the first slot, taken once, stays valid, and a slot is
// cleared in place with no call into managed code (see clearRootSlot).
namespace {
struct RootPage {
    void* handle;
    void** slots;
};

RootPage& pageOf(RootArray array) { return *reinterpret_cast<RootPage*>(static_cast<std::uintptr_t>(array)); }
void* arrayHandle(RootArray array) { return pageOf(array).handle; }
} // namespace

RootArray newRootArray(std::size_t length) {
    void* handle = prim::newRootArray(static_cast<int32_t>(length));
    RootPage* page = nullptr;
    try {
        page = new RootPage{handle, static_cast<void**>(prim::rootArraySlots(handle))};
    } catch (...) {
        prim::freeHandle(handle);
        throw;
    }
    return RootArray{reinterpret_cast<std::uintptr_t>(page)};
}

void freeRootArray(RootArray array) noexcept {
    RootPage* page = &pageOf(array);
    try {
        prim::freeHandle(page->handle);
    } catch (...) {
    }
    delete page;
}

void setRootSlot(RootArray array, std::size_t index, const Ref& value) {
    prim::setRootSlot(arrayHandle(array), static_cast<int32_t>(index), value);
}

// A pointer-size null store, from any thread, in whatever mode it is (a JVM
// thread outside an entry is in preemptive mode, so a collection may run
// meanwhile). The page does not move. Null creates no reference, so neither
// the card table nor the background collector's write watch needs to learn
// of it (the JIT stores null without a barrier too); concurrent marking
// rescans what was written during it and at worst marks the old target
// once more. A compacting collection may write the target's new address
// back into the slot after the null: the freed slot then holds the object
// until its record is issued again, which overwrites the slot before the
// record is published. Nothing reads the slot of a record that is not live.
void clearRootSlot(RootArray array, std::size_t index) noexcept {
    __atomic_store_n(&pageOf(array).slots[index], nullptr, __ATOMIC_RELAXED);
}

void prefetchRootSlot(RootArray array, std::size_t index) noexcept {
    __builtin_prefetch(&pageOf(array).slots[index], 1);
}

Ref rootSlot(RootArray array, std::size_t index) {
    return prim::rootSlot(arrayHandle(array), static_cast<int32_t>(index));
}

void registerRootPage(std::size_t page, RootArray array) {
    net::installRootPage(static_cast<int32_t>(page), prim::rootArrayObject(arrayHandle(array)));
}

// One managed operation, which sets the record's slot through the root page it knows.
void newStringInSlot(RootArray, std::size_t, int32_t record, std::u16string_view text) {
    net::newStringInto(text.data(), static_cast<int32_t>(text.size()), record);
}

} // namespace bexil::rt
