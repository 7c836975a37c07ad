// The Java type names that tag typed arguments: the eleven rows of the
// Java-to-.NET table and the wrapper type name, read from Java strings.
#pragma once

#include <jni.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bexil::boundary {

inline constexpr std::u16string_view WRAPPER_TYPE_NAME = u"org.orvane.net.Object";
inline constexpr std::u16string_view NULL_MARKER = u"[NULL]";

// A Java type name: a row of the table, the wrapper type name, or any other.
// The values of the rows are their places in TYPE_ROWS.
enum class JavaType : uint8_t {
    String, Integer, Double, Character, Byte, Boolean, Float, Long, Short, BigDecimal, Date,
    Wrapper,
    Other,
};

struct TypeRow {
    std::u16string_view javaName;
    std::u16string_view dotNetName;
};

// The Java-to-.NET type-name table: eleven rows, Float mapping to Double.
inline constexpr std::array<TypeRow, 11> TYPE_ROWS{{
    {u"java.lang.String", u"System.String"},   {u"java.lang.Integer", u"System.Int32"},
    {u"java.lang.Double", u"System.Double"},   {u"java.lang.Character", u"System.Char"},
    {u"java.lang.Byte", u"System.Byte"},       {u"java.lang.Boolean", u"System.Boolean"},
    {u"java.lang.Float", u"System.Double"},    {u"java.lang.Long", u"System.Int64"},
    {u"java.lang.Short", u"System.Int16"},     {u"java.math.BigDecimal", u"System.Decimal"},
    {u"java.util.Date", u"System.DateTime"},
}};

inline bool isRow(JavaType t) { return static_cast<std::size_t>(t) < TYPE_ROWS.size(); }

// A Java type name as read; text is kept only for a name outside the table.
struct TypeName {
    JavaType type = JavaType::Other;
    std::u16string text;

    std::u16string_view javaName() const {
        if (isRow(type)) return TYPE_ROWS[static_cast<std::size_t>(type)].javaName;
        return type == JavaType::Wrapper ? WRAPPER_TYPE_NAME : std::u16string_view(text);
    }
};

// The type name in a Java string (never null). The string is first compared
// by identity with the interned literal that the same position held last
// time (callers mostly pass literals, which the JVM interns), and read only
// when that fails. position says which argument it tags.
TypeName readTypeName(JNIEnv* env, jstring name, std::size_t position);

// The Java type for a text: its row, the wrapper, or Other.
JavaType javaTypeOf(std::u16string_view text);

// Whether value is a java.lang.String.
bool isJavaString(JNIEnv* env, jobject value);

} // namespace bexil::boundary
