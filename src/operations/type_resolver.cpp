#include "operations/type_resolver.h"

namespace {

using bexil::ops::TYPE_ROWS;
using bexil::ops::TypeRow;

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

JavaType javaTypeOf(std::u16string_view javaTypeName) {
    for (std::size_t i = 0; i < TYPE_ROWS.size(); ++i)
        if (TYPE_ROWS[i].javaName == javaTypeName) return static_cast<JavaType>(i);
    return javaTypeName == WRAPPER_TYPE_NAME ? JavaType::Wrapper : JavaType::Other;
}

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
