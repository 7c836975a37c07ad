// org::orvane::net::TypeResolver: the table from Java type names to .NET
// type names, by which typed arguments are decoded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace org::orvane::net {

class TypeResolver {
public:
    // The .NET type name for a Java type name, or null when it has none.
    const std::u16string* getDotNetEquivalent(std::u16string_view javaTypeName) const;

private:
    using Table = std::unordered_map<std::u16string_view, std::u16string>;
    static const Table& getHashtable();
};

} // namespace org::orvane::net

namespace bexil::ops {

inline constexpr std::u16string_view WRAPPER_TYPE_NAME = u"org.orvane.net.Object";

struct TypeRow {
    std::u16string_view javaName;
    std::u16string_view dotNetName;
};

// Eleven rows, Float mapping to Double.
inline constexpr std::array<TypeRow, 11> TYPE_ROWS{{
    {u"java.lang.String", u"System.String"},   {u"java.lang.Integer", u"System.Int32"},
    {u"java.lang.Double", u"System.Double"},   {u"java.lang.Character", u"System.Char"},
    {u"java.lang.Byte", u"System.Byte"},       {u"java.lang.Boolean", u"System.Boolean"},
    {u"java.lang.Float", u"System.Double"},    {u"java.lang.Long", u"System.Int64"},
    {u"java.lang.Short", u"System.Int16"},     {u"java.math.BigDecimal", u"System.Decimal"},
    {u"java.util.Date", u"System.DateTime"},
}};

// A Java type name as a code: a row of the table (its place in TYPE_ROWS),
// the wrapper type name, or any other name. The managed code of the runtime
// layer knows the same codes.
enum class JavaType : uint8_t {
    String, Integer, Double, Character, Byte, Boolean, Float, Long, Short, BigDecimal, Date,
    Wrapper,
    Other,
};

inline bool isRow(JavaType t) { return static_cast<std::size_t>(t) < TYPE_ROWS.size(); }

// The code of a Java type name's text.
JavaType javaTypeOf(std::u16string_view javaTypeName);

// The .NET type name for a Java type name, or null: through the one
// resolver, tr, made on first use.
const std::u16string* getDotNETType(std::u16string_view javaTypeName);

// The .NET type names of the table, each once, in table order.
std::vector<std::u16string> dotNetTypeNames();

} // namespace bexil::ops
