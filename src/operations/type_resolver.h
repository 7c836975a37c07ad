// org::orvane::net::TypeResolver: the Java type table of typed arguments
// (BEXIL_JAVA_TYPE_ROWS in runtime/shared_layout.h) as the native library
// uses it: the code of a Java type name, which the managed decoding turns
// into a value of the row's .NET type.
#pragma once

#include <string_view>

#include "runtime/shared_layout.h"

namespace org::orvane::net {

class TypeResolver {
public:
    using JavaType = bexil::rt::JavaType;

    // The code of a Java type name, compared exactly: a row, the wrapper
    // type name, or Other for any other name.
    static JavaType codeOf(std::u16string_view javaTypeName);

    // The Java type name of a row or of the wrapper type.
    static std::u16string_view javaName(JavaType type);

    static bool isRow(JavaType type) { return static_cast<std::size_t>(type) < bexil::rt::JAVA_TYPE_ROW_COUNT; }
};

} // namespace org::orvane::net
