// org::orvane::net::TypeResolver: the table from Java type names to .NET
// type names, by which typed arguments are decoded.
#pragma once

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

// The .NET type name for a Java type name, or null: through the one
// resolver, tr, made on first use.
const std::u16string* getDotNETType(std::u16string_view javaTypeName);

// The .NET type names of the table, each once, in table order.
std::vector<std::u16string> dotNetTypeNames();

} // namespace bexil::ops
