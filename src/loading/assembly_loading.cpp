#include "loading/assembly_loading.h"

#include <atomic>
#include <mutex>

#include "common/diagnostics.h"
#include "common/utf.h"
#include "loading/assembly_path_cache.h"
#include "loading/resolve_handler.h"

namespace bexil::loading {

namespace {

std::atomic<bool> IS_LOADED{false};
std::mutex REGISTRATION;

rt::Ref resolveCallback(const rt::Ref& args) {
    return BexilResolveEventHandler(rt::Ref(), args);
}

} // namespace

// Serialised so that first calls on several threads register only once.
void registerResolveHandlerOnce() {
    if (IS_LOADED.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(REGISTRATION);
    if (IS_LOADED.load(std::memory_order_relaxed)) return;
    rt::setResolveCallback(&resolveCallback);
    rt::addAssemblyResolveHandler();
    IS_LOADED.store(true, std::memory_order_release);
}

namespace {

// With diagnostics on: what a load asked for and what it loaded, or that it
// failed (the error itself goes on to the caller).
template <typename Load>
rt::Ref traced(const char16_t* how, const rt::Ref& what, Load&& load) {
    if (!diag::on(diag::Load)) return load();
    std::u16string asked = std::u16string(how) + u" " + rt::toUtf16(what);
    try {
        rt::Ref loaded = load();
        diag::line(diag::Load, asked + u": " + rt::toUtf16(rt::assemblyFullName(loaded)));
        return loaded;
    } catch (const rt::ManagedError& e) {
        diag::line(diag::Load, asked + u": failed, " + rt::toUtf16(rt::exceptionMessage(e.exception())));
        throw;
    }
}

} // namespace

rt::Ref rememberAndLoad(const rt::Ref& libPath) {
    // A bare root has no directory part (null): it is remembered as "".
    rt::Ref directory = rt::getDirectoryName(libPath);
    AssemblyPathCache::getInstance()->addItem(utf::toUtf8(rt::toUtf16(directory)));
    return traced(u"file", libPath, [&] { return rt::loadFile(libPath); });
}

rt::Ref loadComponent(const rt::Ref& assemblyPath, const rt::Ref& depsJson) {
    registerResolveHandlerOnce();
    rt::Ref directory = rt::getDirectoryName(assemblyPath);
    AssemblyPathCache::getInstance()->addItem(utf::toUtf8(rt::toUtf16(directory)));
    const auto topics = static_cast<int32_t>(diag::TOPICS.load(std::memory_order_relaxed) & (diag::Load | diag::Resolve));
    return traced(u"component", assemblyPath, [&] { return rt::loadComponent(assemblyPath, depsJson, topics); });
}

rt::Ref loadAssmblyByName(const rt::Ref& assemblyName) {
    return traced(u"name", assemblyName, [&] { return rt::load(assemblyName); });
}

} // namespace bexil::loading
