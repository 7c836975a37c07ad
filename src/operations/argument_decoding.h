// Decoding one argument given as text and tagged with its Java type name.
#pragma once

#include <string_view>

#include "operations/type_resolver.h"
#include "runtime/runtime.h"

namespace bexil::ops {

inline constexpr std::u16string_view NULL_MARKER = u"[NULL]";

// The value of text typed type (not the wrapper type name): null for the
// null marker, else the text parsed as a date or converted to the .NET type
// of its row, under the calling thread's culture. A name without an entry
// fails with a null-reference error.
rt::Ref decodeText(JavaType type, std::u16string_view text);

} // namespace bexil::ops
