// Starts Mono inside the host process once, loads the embedded managed
// assembly from memory and resolves the thunks of its operations.
#include "runtime/mono/mono_host.h"

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/threads.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

#include "runtime/environment_override.h"
#include "runtime/mono/embedded_assembly.h"
#include "runtime/mono/mono_threads_api.h"
#include "runtime/shared_layout.h"
#include "runtime/start_once.h"

namespace bexil::rt {

namespace mono {
namespace {

Host HOST;
pthread_key_t DETACH_KEY;
std::atomic<ResolveCallback> RESOLVE_CALLBACK{nullptr};

StartOnce STARTED;

// Binds a thunk of a method of klass whose real signature is Sig.
template <class Sig, typename Fn>
void bindChecked(Fn& slot, MonoClass* klass, const char* name) {
    constexpr net::SignatureInfo expected = net::Signature<Sig>::info();
    MonoMethod* m = mono_class_get_method_from_name(klass, name, static_cast<int>(expected.paramCount));
    if (!m) startFailure(std::string("embedded method missing: ") + name);
    std::string mismatch = signatureMismatch(m, expected);
    if (!mismatch.empty()) startFailure(std::string(name) + " " + mismatch);
    slot = reinterpret_cast<Fn>(mono_method_get_unmanaged_thunk(m));
}

// The error handed back to managed code for a native failure of the
// resolve handler; nothing when even that cannot be made.
void storeNativeError(O* error, const std::string& text) {
    try {
        Ref err = newArgumentError(newString(std::u16string(text.begin(), text.end())));
        mono_gc_wbarrier_generic_store(error, raw(err));
    } catch (const ManagedError& e) {
        mono_gc_wbarrier_generic_store(error, raw(e.exception()));
    } catch (...) {
    }
}

// The internal call behind Bexil.Runtime.NativeHost.Resolve: runs the
// native resolve handler and hands any error back to managed code, which
// rethrows it, so no exception crosses the managed frames.
// Internal calls may run GC-safe (they do under hybrid suspend); this one uses the
// runtime, so it runs GC-unsafe for its whole length.
O resolveWork(O args, O* error);

BEXIL_STACK_COPIED O resolveIcall(O /*sender*/, O args, O* error) {
    void* stackdata;
    void* cookie = mono_threads_enter_gc_unsafe_region(&stackdata);
    O found = resolveWork(args, error);
    mono_threads_exit_gc_unsafe_region(cookie, &stackdata);
    return found;
}

O resolveWork(O args, O* error) {
    try {
        ResolveCallback callback = RESOLVE_CALLBACK.load(std::memory_order_acquire);
        if (!callback) return nullptr;
        Ref found = callback(own(args));
        return raw(found);
    } catch (const ManagedError& e) {
        mono_gc_wbarrier_generic_store(error, raw(e.exception()));
    } catch (const std::exception& e) {
        storeNativeError(error, e.what());
    } catch (...) {
        storeNativeError(error, "bexil: unknown native error in the resolve handler");
    }
    return nullptr;
}

// Mono reads its suspend model from MONO_THREADS_SUSPEND at start-up. The
// bridge needs cooperative suspend: Mono then never signals a thread, and a
// JVM thread outside a call, being GC-safe, counts as stopped. (Hybrid
// suspend still signals every GC-safe thread, coop-aware or not, once any
// .NET thread is blocked in a collection, and a JVM thread in HotSpot's own
// fault handler never answers such a signal.) The user's own value, if any,
// is replaced for the start only.
constexpr const char* SUSPEND_VARIABLE = "MONO_THREADS_SUSPEND";
constexpr const char* COOPERATIVE = "coop";

void start(const StartOptions& options) {
    checkStartEnvironment();
    if (pthread_key_create(&DETACH_KEY, detachExitingThread) != 0) startFailure("no thread key");
    // Mono protects a guard at the bottom of this thread's stack while it starts.
    LowStack lowStack = probeLowStack();
    saveHostSignals();
    // The JVM loads us with RTLD_LOCAL, so libmono's symbols are not global;
    // Mono's own native helper (libmono-native.so, behind File, FileStream
    // and TimeZoneInfo) needs them to resolve.
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&mono_jit_init_version), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL);
    // Mono's fault handlers chain to the JVM's, which rely on SIGSEGV.
    mono_set_signal_chaining(1);
    mono_config_parse(nullptr);
    prepareUnhandledPolicy(options);

    MonoDomain* domain;
    {
        EnvironmentOverride cooperative(SUSPEND_VARIABLE, COOPERATIVE);
        watchExitDuringStart(true);
        domain = mono_jit_init_version("bexil", "v4.0.30319");
        watchExitDuringStart(false);
    }
    if (!domain) startFailure("mono_jit_init_version failed");
    startPerfMapIfAsked();
    noteStartingThread(lowStack);
    restoreHostSignals();
    // Assemblies named by display name are probed from the working directory,
    // unless the user turned that off.
    char cwd[4096];
    if (options.probeWorkingDirectory && getcwd(cwd, sizeof cwd)) mono_domain_set_config(domain, cwd, "");

    MonoImageOpenStatus status = MONO_IMAGE_OK;
    MonoImage* image = mono_image_open_from_data_with_name(
        const_cast<char*>(reinterpret_cast<const char*>(embedded::ASSEMBLY)),
        static_cast<uint32_t>(embedded::ASSEMBLY_SIZE), 1, &status, 0, "bexil-runtime.dll");
    if (!image || status != MONO_IMAGE_OK)
        startFailure(std::string("embedded assembly does not open: ") + mono_image_strerror(status));
    MonoAssembly* assembly = mono_assembly_load_from_full(image, "bexil-runtime.dll", &status, 0);
    if (!assembly || status != MONO_IMAGE_OK)
        startFailure(std::string("embedded assembly does not load: ") + mono_image_strerror(status));

    mono_add_internal_call("Bexil.Runtime.NativeHost::Resolve", reinterpret_cast<const void*>(&resolveIcall));
    registerJavaCallIcalls();

    MonoClass* ops = mono_class_from_name(image, "Bexil.Runtime", "Ops");
    if (!ops) startFailure("class Bexil.Runtime.Ops missing");

    HOST.domain = domain;
    bindOperations(HOST, ops);

    HostThunks& t = HOST.thunks;
    MonoClass* reporter = mono_class_from_name(image, "Bexil.Runtime", "UnhandledReporter");
    if (!reporter) startFailure("class Bexil.Runtime.UnhandledReporter missing");
    bindChecked<net::Void(net::Int32)>(t.InstallUnhandledReporter, reporter, "Install");
    bindChecked<net::Void(net::Object)>(t.ReportDropped, reporter, "ReportDropped");

    installUnhandledHook();
    // The reporter is managed code: install it with this thread in a call.
    CallScope call;
    O ex = nullptr;
    t.InstallUnhandledReporter(options.endHostOnUnhandled ? 0 : 1, &ex);
    if (ex) startFailure("the reporter of unhandled .NET exceptions did not install");
    checkSharedLayout();
}

} // namespace

[[noreturn]] void startFailure(const std::string& what) {
    throw StartError("bexil: cannot start the Mono runtime: " + what);
}

const Host& host() { return HOST; }

pthread_key_t detachKey() { return DETACH_KEY; }

} // namespace mono

using namespace mono;

bool isStarted() noexcept { return STARTED.done(); }

void ensureStarted(const StartOptions& options) {
    STARTED.run([&] { start(options); });
}

void setResolveCallback(ResolveCallback callback) { RESOLVE_CALLBACK.store(callback, std::memory_order_release); }

} // namespace bexil::rt
