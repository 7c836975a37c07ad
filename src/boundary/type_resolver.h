// org::orvane::net::TypeResolver: the Java-to-.NET type-name table, and the
// resolve handler for assemblies the runtime cannot find (src/loading/).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/runtime.h"

namespace org::orvane::net {

class TypeResolver {
public:
    // The .NET type name for a Java type name, or null when it has none.
    const std::u16string* getDotNetEquivalent(std::u16string_view javaTypeName) const;

    // Handles the domain's AssemblyResolve event: an assembly, or a null Ref.
    static bexil::rt::Ref BexilResolveEventHandler(const bexil::rt::Ref& sender, const bexil::rt::Ref& args);

private:
    using Table = std::unordered_map<std::u16string_view, std::u16string>;
    static const Table& getHashtable();
};

} // namespace org::orvane::net
