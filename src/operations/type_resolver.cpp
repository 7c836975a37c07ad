#include "operations/type_resolver.h"

#include <array>

namespace {

struct TypeRow {
    std::u16string_view javaName;
    std::u16string_view dotNetName;
};

// Eleven rows, Float mapping to Double.
constexpr std::array<TypeRow, 11> TYPE_ROWS{{
    {u"java.lang.String", u"System.String"},   {u"java.lang.Integer", u"System.Int32"},
    {u"java.lang.Double", u"System.Double"},   {u"java.lang.Character", u"System.Char"},
    {u"java.lang.Byte", u"System.Byte"},       {u"java.lang.Boolean", u"System.Boolean"},
    {u"java.lang.Float", u"System.Double"},    {u"java.lang.Long", u"System.Int64"},
    {u"java.lang.Short", u"System.Int16"},     {u"java.math.BigDecimal", u"System.Decimal"},
    {u"java.util.Date", u"System.DateTime"},
}};

} // namespace

namespace org::orvane::net {

const TypeResolver::Table& TypeResolver::getHashtable() {
    static const Table* table = [] {
        auto* t = new Table();
        for (const TypeRow& row : TYPE_ROWS) t->emplace(row.javaName, std::u16string(row.dotNetName));
        return t;
    }();
    return *table;
}

const std::u16string* TypeResolver::getDotNetEquivalent(std::u16string_view javaTypeName) const {
    const Table& table = getHashtable();
    auto it = table.find(javaTypeName);
    return it == table.end() ? nullptr : &it->second;
}

} // namespace org::orvane::net

namespace bexil::ops {

const std::u16string* getDotNETType(std::u16string_view javaTypeName) {
    static const org::orvane::net::TypeResolver* tr = new org::orvane::net::TypeResolver();
    return tr->getDotNetEquivalent(javaTypeName);
}

std::vector<std::u16string> dotNetTypeNames() {
    std::vector<std::u16string> names;
    for (const TypeRow& row : TYPE_ROWS) {
        std::u16string name(row.dotNetName);
        bool seen = false;
        for (const std::u16string& n : names) seen = seen || n == name;
        if (!seen) names.push_back(name);
    }
    return names;
}

} // namespace bexil::ops
