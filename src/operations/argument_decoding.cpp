#include "operations/argument_decoding.h"

#include <string>
#include <unordered_map>

#include "operations/type_resolver.h"

namespace bexil::ops {

namespace {

// The Type of a .NET type name of the table, looked up on first use and
// kept for the process; later uses take no lock.
const rt::Ref& typeFor(const std::u16string& dotNetName) {
    static const auto* types = [] {
        auto* m = new std::unordered_map<std::u16string, rt::Ref>();
        for (const std::u16string& name : dotNetTypeNames()) m->emplace(name, rt::typeGetType(rt::newString(name)));
        return m;
    }();
    return types->at(dotNetName);
}

} // namespace

rt::Ref decodeText(JavaType type, std::u16string_view text) {
    if (text == NULL_MARKER) return rt::Ref();
    if (!isRow(type)) rt::raise(rt::nullRecordError()); // no entry: N is null
    std::u16string dotNetName(TYPE_ROWS[static_cast<std::size_t>(type)].dotNetName);
    rt::Ref s = rt::newString(text);
    if (dotNetName == u"System.DateTime") return rt::parseDate(s);
    return rt::changeType(s, typeFor(dotNetName));
}

} // namespace bexil::ops
