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

#include "runtime/mono/embedded_assembly.h"
#include "runtime/mono/mono_threads_api.h"
#include "runtime/start_once.h"

namespace bexil::rt {

namespace mono {
namespace {

Host HOST;
pthread_key_t DETACH_KEY;
std::atomic<ResolveCallback> RESOLVE_CALLBACK{nullptr};

StartOnce STARTED;

[[noreturn]] void startFailure(const std::string& what) {
    throw StartError("bexil: cannot start the Mono runtime: " + what);
}

MonoMethod* findMethod(MonoClass* klass, const char* name, int argc) {
    MonoMethod* m = mono_class_get_method_from_name(klass, name, argc);
    if (!m) startFailure(std::string("embedded method missing: ") + name);
    return m;
}

template <typename Fn>
void bind(Fn& slot, MonoClass* klass, const char* name, int argc) {
    slot = reinterpret_cast<Fn>(mono_method_get_unmanaged_thunk(findMethod(klass, name, argc)));
}

// The internal call behind Bexil.Runtime.ResolveHook.Resolve: runs the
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
        MonoObject* ex = nullptr;
        std::string text = e.what();
        std::u16string message(text.begin(), text.end());
        O err = HOST.thunks.NewArgumentError(
            reinterpret_cast<O>(mono_string_new_utf16(
                HOST.domain, reinterpret_cast<const mono_unichar2*>(message.data()),
                static_cast<int32_t>(message.size()))),
            &ex);
        mono_gc_wbarrier_generic_store(error, ex ? ex : err);
    } catch (...) {
        MonoObject* ex = nullptr;
        O err = HOST.thunks.NullRecordError(&ex);
        mono_gc_wbarrier_generic_store(error, ex ? ex : err);
    }
    return nullptr;
}

// Mono reads its suspend model from MONO_THREADS_SUSPEND at start-up. The
// bridge needs cooperative suspend: Mono then never signals a thread, and a
// JVM thread outside a call, being GC-safe, counts as stopped. (Hybrid
// suspend still signals every GC-safe thread, coop-aware or not, once any
// .NET thread is blocked in a collection, and a JVM thread in HotSpot's own
// fault handler never answers such a signal.) The user's own value, if any,
// is replaced for the start only and put back once Mono has read it, so
// child processes see what the user set. A variable replaced in place leaves
// the environment array alone. One that was absent is added and removed
// again; glibc keeps the old array when it makes a larger one, so a getenv
// on another JVM thread meanwhile still reads valid memory.
class SuspendModel {
public:
    SuspendModel() {
        const char* current = getenv(NAME);
        if (current && std::strcmp(current, TARGET) == 0) return;
        hadValue_ = current != nullptr;
        if (hadValue_) saved_ = current;
        changed_ = setenv(NAME, TARGET, 1) == 0;
    }
    ~SuspendModel() {
        if (!changed_) return;
        if (hadValue_) setenv(NAME, saved_.c_str(), 1);
        else unsetenv(NAME);
    }

private:
    static constexpr const char* NAME = "MONO_THREADS_SUSPEND";
    static constexpr const char* TARGET = "coop";
    std::string saved_;
    bool hadValue_ = false;
    bool changed_ = false;
};

void start(const StartOptions& options) {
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
        SuspendModel cooperative;
        domain = mono_jit_init_version("bexil", "v4.0.30319");
    }
    if (!domain) startFailure("mono_jit_init_version failed");
    noteStartingThread(lowStack);
    restoreHostSignals();
    // Assemblies named by display name are probed from the working directory.
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) mono_domain_set_config(domain, cwd, "");

    MonoImageOpenStatus status = MONO_IMAGE_OK;
    MonoImage* image = mono_image_open_from_data_with_name(
        const_cast<char*>(reinterpret_cast<const char*>(embedded::ASSEMBLY)),
        static_cast<uint32_t>(embedded::ASSEMBLY_SIZE), 1, &status, 0, "bexil-runtime.dll");
    if (!image || status != MONO_IMAGE_OK)
        startFailure(std::string("embedded assembly does not open: ") + mono_image_strerror(status));
    MonoAssembly* assembly = mono_assembly_load_from_full(image, "bexil-runtime.dll", &status, 0);
    if (!assembly || status != MONO_IMAGE_OK)
        startFailure(std::string("embedded assembly does not load: ") + mono_image_strerror(status));

    mono_add_internal_call("Bexil.Runtime.ResolveHook::Resolve", reinterpret_cast<const void*>(&resolveIcall));

    MonoClass* ops = mono_class_from_name(image, "Bexil.Runtime", "Ops");
    if (!ops) startFailure("class Bexil.Runtime.Ops missing");

    HOST.domain = domain;

    Thunks& t = HOST.thunks;
    bind(t.ExceptionToString, ops, "ExceptionToString", 1);
    bind(t.ExceptionMessage, ops, "ExceptionMessage", 1);
    bind(t.NewInvalidOperation, ops, "NewInvalidOperation", 1);
    bind(t.NewObjectDisposed, ops, "NewObjectDisposed", 1);
    bind(t.NewArgumentError, ops, "NewArgumentError", 1);
    bind(t.NewOutOfMemory, ops, "NewOutOfMemory", 1);
    bind(t.NewIndexOutOfRange, ops, "NewIndexOutOfRange", 0);
    bind(t.NullRecordError, ops, "NullRecordError", 0);
    bind(t.IsAmbiguousMatch, ops, "IsAmbiguousMatch", 1);
    bind(t.GetType, ops, "GetType", 1);
    bind(t.ToStringOf, ops, "ToStringOf", 1);
    bind(t.TypeFullName, ops, "TypeFullName", 1);
    bind(t.MemberName, ops, "MemberName", 1);
    bind(t.AsString, ops, "AsString", 1);
    bind(t.IsString, ops, "IsString", 1);
    bind(t.NewObjectArray, ops, "NewObjectArray", 1);
    bind(t.NewTypeArray, ops, "NewTypeArray", 1);
    bind(t.ArgumentTypes, ops, "ArgumentTypes", 1);
    bind(t.IndexOf, ops, "IndexOf", 2);
    bind(t.Substring, ops, "Substring", 3);
    bind(t.LoadFile, ops, "LoadFile", 1);
    bind(t.Load, ops, "Load", 1);
    bind(t.AsAssembly, ops, "AsAssembly", 1);
    bind(t.AssemblyGetType, ops, "AssemblyGetType", 2);
    bind(t.AssemblyFullName, ops, "AssemblyFullName", 1);
    bind(t.AssemblyFilePaths, ops, "AssemblyFilePaths", 1);
    bind(t.DomainAssemblies, ops, "DomainAssemblies", 0);
    bind(t.ResolveEventName, ops, "ResolveEventName", 1);
    bind(t.AddAssemblyResolveHandler, ops, "AddAssemblyResolveHandler", 0);
    bind(t.CreateInstanceByName, ops, "CreateInstanceByName", 2);
    bind(t.CreateInstance, ops, "CreateInstance", 2);
    bind(t.TypeGetType, ops, "TypeGetType", 1);
    bind(t.GetMethodByTypes, ops, "GetMethodByTypes", 3);
    bind(t.GetMethodWithDefaults, ops, "GetMethodWithDefaults", 3);
    bind(t.WithDefaults, ops, "WithDefaults", 2);
    bind(t.GetMethodByName, ops, "GetMethodByName", 2);
    bind(t.ParameterCount, ops, "ParameterCount", 1);
    bind(t.ReturnType, ops, "ReturnType", 1);
    bind(t.Invoke, ops, "Invoke", 3);
    bind(t.GetProperty, ops, "GetProperty", 2);
    bind(t.GetPropertyTyped, ops, "GetPropertyTyped", 3);
    bind(t.IndexParameterCount, ops, "IndexParameterCount", 1);
    bind(t.GetValue, ops, "GetValue", 2);
    bind(t.SetValue, ops, "SetValue", 3);
    bind(t.ChangeType, ops, "ChangeType", 2);
    bind(t.ParseDate, ops, "ParseDate", 1);
    bind(t.AsDateTime, ops, "AsDateTime", 1);
    bind(t.DateToString, ops, "DateToString", 2);
    bind(t.FileExists, ops, "FileExists", 1);
    bind(t.GetDirectoryName, ops, "GetDirectoryName", 1);
    bind(t.ConsoleWriteLine, ops, "ConsoleWriteLine", 1);
    bind(t.NewHelper, ops, "NewHelper", 0);
    bind(t.AsHelper, ops, "AsHelper", 1);
    bind(t.HelperSetType, ops, "HelperSetType", 2);
    bind(t.HelperSetValue, ops, "HelperSetValue", 2);
    MonoClass* reporter = mono_class_from_name(image, "Bexil.Runtime", "UnhandledReporter");
    if (!reporter) startFailure("class Bexil.Runtime.UnhandledReporter missing");
    bind(t.InstallUnhandledReporter, reporter, "Install", 1);
    bind(t.ReportDropped, reporter, "ReportDropped", 1);

    installUnhandledHook();
    // The reporter is managed code: install it with this thread in a call.
    CallScope call;
    O ex = nullptr;
    t.InstallUnhandledReporter(options.endHostOnUnhandled ? 0 : 1, &ex);
    if (ex) startFailure("the reporter of unhandled .NET exceptions did not install");
}

} // namespace

const Host& host() { return HOST; }

pthread_key_t detachKey() { return DETACH_KEY; }

} // namespace mono

using namespace mono;

bool isStarted() noexcept { return STARTED.done(); }

void ensureStarted(const StartOptions& options) {
    STARTED.run([&] { start(options); });
}

void setResolveCallback(ResolveCallback callback) { RESOLVE_CALLBACK.store(callback, std::memory_order_release); }

Ref::~Ref() {
    if (root_) mono_gchandle_free(root_);
}

Ref& Ref::operator=(Ref&& other) noexcept {
    if (this != &other) {
        if (root_) mono_gchandle_free(root_);
        root_ = other.root_;
        target_ = other.target_;
        other.root_ = 0;
        other.target_ = nullptr;
    }
    return *this;
}

Ref Ref::copy() const { return own(raw(*this)); }

// Long-lived roots do not pin: the collector may move what Java holds.
uint32_t Ref::release() {
    if (!target_) return 0;
    uint32_t root = mono_gchandle_new(static_cast<O>(target_), false);
    mono_gchandle_free(root_);
    root_ = 0;
    target_ = nullptr;
    return root;
}

Ref Ref::fromRoot(uint32_t root) { return root ? own(mono_gchandle_get_target(root)) : Ref(); }

void Ref::freeRoot(uint32_t root) noexcept {
    if (root) mono_gchandle_free(root);
}

} // namespace bexil::rt
