// Conversions between UTF-16 and the byte encodings the library meets:
// JNI's modified UTF-8 and the UTF-8 of Linux file names.
#pragma once

#include <string>
#include <string_view>

namespace bexil::utf {

// JNI's modified UTF-8 (NUL as C0 80, supplementary characters as two
// three-byte surrogates) to UTF-16. Malformed bytes become U+FFFD.
std::u16string fromModifiedUtf8(std::string_view bytes);

// UTF-16 to JNI's modified UTF-8; every code unit round-trips.
std::string toModifiedUtf8(std::u16string_view text);

// Standard UTF-8 to UTF-16. Malformed bytes become U+FFFD.
std::u16string fromUtf8(std::string_view bytes);

// UTF-16 to standard UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

} // namespace bexil::utf
