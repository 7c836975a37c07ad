#include "loading/resolve_handler.h"

#include <string>

#include "common/utf.h"
#include "loading/assembly_path_cache.h"

namespace bexil::loading {

namespace {

constexpr std::u16string_view SEPARATOR = u"/";

// If a file exists at the candidate path, loads it into found and says so;
// the first existing candidate ends the search even if its load fails.
bool tryCandidate(const std::u16string& candidate, rt::Ref& found) {
    rt::Ref path = rt::newString(candidate);
    if (!rt::fileExists(path)) return false;
    found = rt::loadFile(path);
    return true;
}

} // namespace

bool isPlainAssemblyName(std::u16string_view name) {
    if (name.find(u"..") != std::u16string_view::npos) return false;
    for (char16_t c : name) {
        if (c == u'/' || c == u'\\' || c == u'\0' || c == u':') return false;
    }
    return true;
}

rt::Ref BexilResolveEventHandler(const rt::Ref& /*sender*/, const rt::Ref& args) {
    rt::Ref requested = rt::resolveEventName(args);
    // A name without a comma fails here with the runtime's argument error.
    rt::Ref shortName = rt::substring(requested, 0, rt::indexOf(requested, rt::newString(u",")));
    const std::u16string requestedText = rt::toUtf16(requested);
    const std::u16string shortText = rt::toUtf16(shortName);
    // The short name becomes part of a path: one that would lead out of the
    // directory (or is no file name at all) names no assembly here.
    if (!isPlainAssemblyName(shortText)) return rt::Ref();
    const std::u16string fileName = std::u16string(SEPARATOR) + shortText + u".dll";

    rt::Ref assemblies = rt::domainAssemblies();
    const std::size_t count = rt::arrayLength(assemblies);
    for (std::size_t i = 0; i < count; ++i) {
        rt::Ref assembly = rt::arrayGet(assemblies, i);
        if (rt::toUtf16(rt::assemblyFullName(assembly)) == requestedText) return assembly;
        rt::Ref paths = rt::assemblyFilePaths(assembly);
        const std::size_t files = rt::arrayLength(paths);
        for (std::size_t f = 0; f < files; ++f) {
            rt::Ref path = rt::arrayGet(paths, f);
            if (rt::toUtf16(path).find(u".dll") == std::u16string::npos) continue;
            rt::Ref found;
            if (tryCandidate(rt::toUtf16(rt::getDirectoryName(path)) + fileName, found)) return found;
        }
    }

    for (const std::string& directory : AssemblyPathCache::getInstance()->getList()) {
        rt::Ref found;
        if (tryCandidate(utf::fromUtf8(directory) + fileName, found)) return found;
    }
    return rt::Ref();
}

} // namespace bexil::loading
