// Decoding one argument given as text and tagged with its Java type name.
#pragma once

#include <string_view>

#include "runtime/runtime.h"

namespace bexil::ops {

inline constexpr std::u16string_view WRAPPER_TYPE_NAME = u"org.orvane.net.Object";
inline constexpr std::u16string_view NULL_MARKER = u"[NULL]";

// The value of text typed javaTypeName (not the wrapper type name): null for
// the null marker, else the text parsed as a date or converted to the .NET
// type of the name, under the calling thread's culture. A name without an
// entry fails with a null-reference error.
rt::Ref decodeText(std::u16string_view javaTypeName, std::u16string_view text);

} // namespace bexil::ops
