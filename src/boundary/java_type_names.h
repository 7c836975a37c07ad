// Reading the Java type names that tag typed arguments from Java strings.
#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <string_view>

#include "operations/type_resolver.h"

namespace bexil::boundary {

using rt::JavaType;
using org::orvane::net::TypeResolver;

// A Java type name as read; text is kept only for a name outside the table.
struct TypeName {
    JavaType type = JavaType::Other;
    std::unique_ptr<std::u16string> text;

    std::u16string_view javaName() const {
        if (type == JavaType::Other) return text ? std::u16string_view(*text) : std::u16string_view();
        return TypeResolver::javaName(type);
    }
};

// The type name in a Java string (never null). The string is first compared
// by identity with the interned literal that the same position held last
// time (callers mostly pass literals, which the JVM interns), and read only
// when that fails. position says which argument it tags.
TypeName readTypeName(JNIEnv* env, jstring name, std::size_t position);

// Whether value is a java.lang.String.
bool isJavaString(JNIEnv* env, jobject value);

} // namespace bexil::boundary
