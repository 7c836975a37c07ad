// What the CoreCLR backend asks of managed code that Mono's embedding API
// does natively: roots, strings, arrays and root arrays. Described like the
// operations (runtime/operations_table.h), over the same tags; the bodies
// are the static methods of Bexil.Runtime.Primitives
// (src/runtime/managed/dotnet/Primitives.cs).
#pragma once

#include "runtime/operations_table.h"

// X(cppName, ManagedName, Signature)
#define BEXIL_DOTNET_PRIMITIVES(X)                                                     \
    /* Roots: a root is a GC handle; a copy is a second handle */                     \
    X(sameObject, Same, Object(Object o))                                              \
    X(freeHandle, FreeHandle, Void(Handle handle))                                     \
    /* Text */                                                                         \
    X(newString, NewString, String(Chars chars, Int32 length))                         \
    X(copyChars, CopyChars, Int32(String s, CharBuffer buffer, Int32 capacity))        \
    /* Arrays */                                                                       \
    X(arrayLength, ArrayLength, Int32(Array a))                                        \
    X(arrayGet, ArrayGet, Object(ObjectArray a, Int32 index))                          \
    /* Root arrays: an object[] on the pinned object heap, behind a handle */          \
    X(newRootArray, NewRootArray, Handle(Int32 length))                                \
    X(rootArrayObject, RootArrayObject, ObjectArray(Handle array))                     \
    X(setRootSlot, SetRootSlot, Void(Handle array, Int32 index, Object value))         \
    X(rootSlot, RootSlot, Object(Handle array, Int32 index))                           \
    X(rootArraySlots, RootArraySlots, Handle(Handle array))

namespace bexil::rt::net {

enum class PrimitiveId : int {
#define BEXIL_PRIMITIVE_ID(cppName, ManagedName, Signature) ManagedName,
    BEXIL_DOTNET_PRIMITIVES(BEXIL_PRIMITIVE_ID)
#undef BEXIL_PRIMITIVE_ID
    Count
};

inline constexpr std::size_t PRIMITIVE_COUNT = static_cast<std::size_t>(PrimitiveId::Count);

} // namespace bexil::rt::net

namespace bexil::rt::net {

inline constexpr OperationInfo PRIMITIVES[] = {
#define BEXIL_PRIMITIVE_INFO(cppName, ManagedName, Sig) {#ManagedName, Signature<Sig>::info(#Sig)},
    BEXIL_DOTNET_PRIMITIVES(BEXIL_PRIMITIVE_INFO)
#undef BEXIL_PRIMITIVE_INFO
};

} // namespace bexil::rt::net
