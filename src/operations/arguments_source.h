// How an operation receives its call arguments: their count as Java gave it,
// and a decoder that makes the managed argument list when the operation's
// sequence reaches that step (so decoding errors fall inside the guard).
#pragma once

#include <cstddef>

#include "runtime/runtime.h"

namespace bexil::ops {

struct ArgumentSource {
    std::size_t length;                       // length of the Java value array
    rt::Ref (*decodeFn)(const void* context); // makes the object[]
    const void* context;

    rt::Ref decode() const { return decodeFn(context); }
};

// An ArgumentSource over any callable returning the object[].
template <typename F>
ArgumentSource argumentsFrom(std::size_t length, const F& decode) {
    return ArgumentSource{length, [](const void* c) { return (*static_cast<const F*>(c))(); }, &decode};
}

} // namespace bexil::ops
