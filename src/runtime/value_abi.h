// How the tags that are not managed references cross into a backend's
// managed entries: plain values and native memory pass as they are. A
// backend's own Abi adds how a managed reference crosses.
#pragma once

#include <cstdint>

#include "runtime/operation_signature.h"

namespace bexil::rt::net {

template <Kind K>
struct ValueAbi;
template <>
struct ValueAbi<Kind::Int32> {
    using Type = int32_t;
    static int32_t in(int32_t v) { return v; }
    static int32_t out(int32_t v) { return v; }
};
template <>
struct ValueAbi<Kind::Flag> {
    using Type = int32_t;
    static int32_t in(bool v) { return v ? 1 : 0; }
    static bool out(int32_t v) { return v != 0; }
};
template <>
struct ValueAbi<Kind::Void> {
    using Type = void;
};
template <>
struct ValueAbi<Kind::Handle> {
    using Type = void*;
    static void* in(void* h) { return h; }
    static void* out(void* h) { return h; }
};
template <>
struct ValueAbi<Kind::Chars> {
    using Type = const char16_t*;
    static const char16_t* in(const char16_t* p) { return p; }
};
template <>
struct ValueAbi<Kind::Slots> {
    using Type = const ArgumentSlot*;
    static const ArgumentSlot* in(const ArgumentSlot* p) { return p; }
};
template <>
struct ValueAbi<Kind::Facts> {
    using Type = const int32_t*;
    static const int32_t* in(const int32_t* p) { return p; }
};
template <>
struct ValueAbi<Kind::Memory> {
    using Type = const void*;
    static const void* in(const void* p) { return p; }
};
template <>
struct ValueAbi<Kind::CharBuffer> {
    using Type = char16_t*;
    static char16_t* in(char16_t* p) { return p; }
};

} // namespace bexil::rt::net
