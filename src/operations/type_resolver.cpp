/*
 * Translates between Java type names and their codes, using the shared table in which a row's
 * index is its code.
 */
#include "operations/type_resolver.h"

namespace org::orvane::net {

using bexil::rt::JAVA_TYPE_NAMES;
using bexil::rt::JAVA_TYPE_ROW_COUNT;
using bexil::rt::WRAPPER_TYPE_NAME;

TypeResolver::JavaType TypeResolver::codeOf(std::u16string_view javaTypeName) {
    for (std::size_t i = 0; i < JAVA_TYPE_ROW_COUNT; ++i)
        if (JAVA_TYPE_NAMES[i] == javaTypeName) return static_cast<JavaType>(i);
    return javaTypeName == WRAPPER_TYPE_NAME ? JavaType::Wrapper : JavaType::Other;
}

std::u16string_view TypeResolver::javaName(JavaType type) {
    // Every code outside the rows gives the wrapper name, Other included, so the original name of
    // an Other type cannot be recovered.
    return isRow(type) ? JAVA_TYPE_NAMES[static_cast<std::size_t>(type)] : WRAPPER_TYPE_NAME;
}

} // namespace org::orvane::net
