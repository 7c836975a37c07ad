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
void arraySet(const Ref& a, std::size_t index, const Ref& value) {
    prim::arraySet(a, static_cast<int32_t>(index), value);
}

// Root arrays: the handle of each array is the RootArray's value.
namespace {
void* arrayHandle(RootArray array) { return reinterpret_cast<void*>(array); }
} // namespace

RootArray newRootArray(std::size_t length) {
    return RootArray{reinterpret_cast<std::uintptr_t>(prim::newRootArray(static_cast<int32_t>(length)))};
}

void freeRootArray(RootArray array) noexcept {
    try {
        prim::freeHandle(arrayHandle(array));
    } catch (...) {
    }
}

void setRootSlot(RootArray array, std::size_t index, const Ref& value) {
    prim::setRootSlot(arrayHandle(array), static_cast<int32_t>(index), value);
}

void clearRootSlot(RootArray array, std::size_t index) noexcept {
    try {
        prim::clearRootSlot(arrayHandle(array), static_cast<int32_t>(index));
    } catch (...) {
        // Storing null into a slot of a live array does not fail.
    }
}

Ref rootSlot(RootArray array, std::size_t index) {
    return prim::rootSlot(arrayHandle(array), static_cast<int32_t>(index));
}

void registerRootPage(std::size_t page, RootArray array) {
    net::installRootPage(static_cast<int32_t>(page), prim::rootArrayObject(arrayHandle(array)));
}

void newStringInSlot(RootArray array, std::size_t index, std::u16string_view text) {
    prim::newStringInSlot(arrayHandle(array), static_cast<int32_t>(index), text.data(),
                          static_cast<int32_t>(text.size()));
}

} // namespace bexil::rt
