#include "loading/resolve_handler.h"

#include <string>

#include "common/diagnostics.h"
#include "common/utf.h"
#include "loading/assembly_path_cache.h"

namespace bexil::loading {

namespace {

constexpr std::u16string_view SEPARATOR = u"/";

// If a file exists at the candidate path, loads it into found and says so;
// the first existing candidate ends the search even if its load fails.
bool tryCandidate(const std::u16string& candidate, rt::Ref& found) {
    rt::Ref path = rt::newString(candidate);
    if (!rt::fileExists(path)) {
        if (diag::on(diag::Resolve)) diag::line(diag::Resolve, u"  tried " + candidate + u": no such file");
        return false;
    }
    if (diag::on(diag::Resolve)) diag::line(diag::Resolve, u"  tried " + candidate + u": found, loading it");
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
    const std::u16string requestedText = rt::toUtf16(requested);
    const bool trace = diag::on(diag::Resolve);
    if (trace) diag::line(diag::Resolve, u"the runtime asks for " + requestedText);
    // A name without a comma fails here with the runtime's argument error.
    rt::Ref shortName = rt::substring(requested, 0, rt::indexOf(requested, rt::newString(u",")));
    const std::u16string shortText = rt::toUtf16(shortName);
    // The short name becomes part of a path: one that would lead out of the
    // directory (or is no file name at all) names no assembly here.
    if (!isPlainAssemblyName(shortText)) {
        if (trace) diag::line(diag::Resolve, u"  not found: the short name is no plain file name");
        return rt::Ref();
    }
    const std::u16string fileName = std::u16string(SEPARATOR) + shortText + u".dll";

    rt::Ref assemblies = rt::domainAssemblies();
    const std::size_t count = rt::arrayLength(assemblies);
    for (std::size_t i = 0; i < count; ++i) {
        rt::Ref assembly = rt::arrayGet(assemblies, i);
        if (rt::toUtf16(rt::assemblyFullName(assembly)) == requestedText) {
            if (trace) diag::line(diag::Resolve, u"  found among the loaded assemblies");
            return assembly;
        }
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
    if (trace) diag::line(diag::Resolve, u"  not found: the runtime reports it");
    return rt::Ref();
}

} // namespace bexil::loading
