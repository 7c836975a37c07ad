// Starts CoreCLR (.NET 10) inside the host process once, through hostfxr:
// finds hostfxr with the SDK's static nethost, initialises it from a
// minimal runtimeconfig written to a private temporary directory (deleted as
// soon as hostfxr has read it), loads the embedded managed assembly from memory
// into the default load context, and takes the table of entry shims from
// its one [UnmanagedCallersOnly] bootstrap.
#include "runtime/dotnet/dotnet_host.h"

#include <coreclr_delegates.h>
#include <hostfxr.h>
#include <nethost.h>

#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "common/utf.h"
#include "runtime/dotnet/embedded_assembly.h"
#include "runtime/environment_override.h"
#include "runtime/shared_layout.h"
#include "runtime/start_once.h"

namespace bexil::rt {

namespace dotnet {
namespace {

Host HOST;
StartOnce STARTED;
std::atomic<ResolveCallback> RESOLVE_CALLBACK{nullptr};
void (*END_HOST)(int) = nullptr;

constexpr const char* BOOTSTRAP_TYPE = "Bexil.Runtime.Bootstrap, bexil-runtime";
// The runtime property that names a working directory APP_PATHS cannot hold (Bootstrap.cs).
constexpr const char* PROBE_PROPERTY = "BEXIL_PROBE_DIRECTORY";
constexpr const char* BOOTSTRAP_METHOD = "Start";

// The framework the embedded assembly is built for; any later 10.0 patch runs it.
constexpr const char* RUNTIME_CONFIG = R"({
  "runtimeOptions": {
    "tfm": "net10.0",
    "framework": { "name": "Microsoft.NETCore.App", "version": "10.0.0" }
  }
})";

// With the JDK's libjsig.so preloaded, the JVM's SIGSEGV handler runs first
// and calls CoreCLR's on the faulting thread's own stack; CoreCLR then needs
// its alternate-stack check, or a managed NullReferenceException can end the
// process (the fault storm of the host tests dies of "stack smashing
// detected" without it). CoreCLR reads this once, when it starts; a value the
// user set (in either spelling) is left alone.
constexpr const char* STACK_CHECK = "DOTNET_EnableAlternateStackCheck";
constexpr const char* STACK_CHECK_LEGACY = "COMPlus_EnableAlternateStackCheck";

// hostfxr's messages during start-up, for the StartError. hostfxr calls
// the writer on the thread it was set on: the starting thread.
std::string HOSTFXR_MESSAGES;

void collectMessage(const char_t* message) {
    if (!HOSTFXR_MESSAGES.empty()) HOSTFXR_MESSAGES += "; ";
    HOSTFXR_MESSAGES += message;
}

[[noreturn]] void hostFailure(const std::string& what, int32_t status) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08x", static_cast<uint32_t>(status));
    std::string text = what + " (status " + code + ")";
    if (!HOSTFXR_MESSAGES.empty()) text += ": " + HOSTFXR_MESSAGES;
    startFailure(text);
}

// The runtimeconfig, in a directory of its own that only this user can
// read, named after this process: removed as soon as hostfxr has read it,
// and, should the process die before that, by the next process's start.
class RuntimeConfigFile {
public:
    RuntimeConfigFile() {
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = tmp && *tmp ? tmp : "/tmp";
        removeStaleConfigs(base);
        std::string dir = base + "/" + PREFIX + std::to_string(getpid()) + "-XXXXXX";
        if (!mkdtemp(dir.data())) startFailure("cannot make a temporary directory under " + base);
        dir_ = dir;
        path_ = dir_ + "/" + FILE_NAME;
        FILE* f = std::fopen(path_.c_str(), "w");
        bool written = f && std::fputs(RUNTIME_CONFIG, f) >= 0;
        if (f && std::fclose(f) != 0) written = false;
        if (!written) {
            std::string path = path_;
            discard();
            startFailure("cannot write " + path);
        }
    }
    ~RuntimeConfigFile() { discard(); }
    RuntimeConfigFile(const RuntimeConfigFile&) = delete;
    RuntimeConfigFile& operator=(const RuntimeConfigFile&) = delete;

    const std::string& path() const { return path_; }

    void discard() {
        if (!path_.empty()) unlink(path_.c_str());
        if (!dir_.empty()) rmdir(dir_.c_str());
        path_.clear();
        dir_.clear();
    }

private:
    static constexpr const char* PREFIX = "bexil-dotnet-";
    static constexpr const char* FILE_NAME = "bexil.runtimeconfig.json";

    // Directories "bexil-dotnet-<pid>-*" of this user whose process is gone:
    // their runtimeconfig and the directory go; anything else in them stays.
    static void removeStaleConfigs(const std::string& base) {
        DIR* d = opendir(base.c_str());
        if (!d) return;
        const std::size_t prefixLength = std::strlen(PREFIX);
        while (dirent* e = readdir(d)) {
            const char* name = e->d_name;
            if (std::strncmp(name, PREFIX, prefixLength) != 0) continue;
            char* end = nullptr;
            long pid = std::strtol(name + prefixLength, &end, 10);
            if (end == name + prefixLength || *end != '-' || pid <= 0 || pid == getpid()) continue;
            if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue; // alive, or not ours to ask
            std::string dir = base + "/" + name;
            struct stat st;
            if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) continue;
            unlink((dir + "/" + FILE_NAME).c_str());
            rmdir(dir.c_str());
        }
        closedir(d);
    }

    std::string dir_;
    std::string path_;
};

// hostfxr's exports that start-up uses.
struct Hostfxr {
    hostfxr_initialize_for_runtime_config_fn initialize = nullptr;
    hostfxr_set_runtime_property_value_fn setProperty = nullptr;
    hostfxr_get_runtime_delegate_fn getDelegate = nullptr;
    hostfxr_close_fn close = nullptr;
    hostfxr_set_error_writer_fn setErrorWriter = nullptr;
};

// Routes hostfxr's messages on this thread to HOSTFXR_MESSAGES while it lives.
class CollectMessages {
public:
    explicit CollectMessages(const Hostfxr& fx) : fx_(fx), previous_(fx.setErrorWriter(&collectMessage)) {}
    ~CollectMessages() { fx_.setErrorWriter(previous_); }
    CollectMessages(const CollectMessages&) = delete;
    CollectMessages& operator=(const CollectMessages&) = delete;

private:
    const Hostfxr& fx_;
    hostfxr_error_writer_fn previous_;
};

template <typename Fn>
void bindExport(Fn& slot, void* lib, const char* name) {
    slot = reinterpret_cast<Fn>(dlsym(lib, name));
    if (!slot) startFailure(std::string("hostfxr lacks ") + name);
}

Hostfxr loadHostfxr() {
    char_t path[PATH_MAX];
    size_t size = sizeof path / sizeof path[0];
    int32_t rc = get_hostfxr_path(path, &size, nullptr);
    if (rc != 0)
        hostFailure("no .NET installation found (DOTNET_ROOT, /etc/dotnet/install_location, /usr/share/dotnet)", rc);
    void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!lib) startFailure(std::string("cannot load ") + path + ": " + dlerror());
    Hostfxr fx;
    bindExport(fx.initialize, lib, "hostfxr_initialize_for_runtime_config");
    bindExport(fx.setProperty, lib, "hostfxr_set_runtime_property_value");
    bindExport(fx.getDelegate, lib, "hostfxr_get_runtime_delegate");
    bindExport(fx.close, lib, "hostfxr_close");
    bindExport(fx.setErrorWriter, lib, "hostfxr_set_error_writer");
    return fx;
}

// --- Callbacks from managed code ----------------------------------------------

// Behind NativeHost.Resolve: runs the native resolve handler. It takes the
// handle of the event's arguments and gives the found assembly's handle to
// managed code, or an error in the error slot: no C++ exception crosses the
// managed frames.
void* resolveEntry(void* argsHandle, void** error) noexcept {
    Ref args = adopt(argsHandle);
    try {
        ResolveCallback callback = RESOLVE_CALLBACK.load(std::memory_order_acquire);
        if (!callback) return nullptr;
        Ref found = callback(args);
        return reinterpret_cast<void*>(detail::RefAccess::release(found));
    } catch (const ManagedError& e) {
        try {
            Ref copy = e.exception().copy();
            *error = reinterpret_cast<void*>(detail::RefAccess::release(copy));
        } catch (...) {
            *error = nullptr;
        }
    } catch (const std::exception& e) {
        try {
            std::string text = e.what();
            Ref err = newArgumentError(newString(std::u16string(text.begin(), text.end())));
            *error = reinterpret_cast<void*>(detail::RefAccess::release(err));
        } catch (...) {
            *error = nullptr;
        }
    } catch (...) {
        *error = nullptr;
    }
    return nullptr;
}

// Behind NativeHost.EndHost: ends the host process; never returns.
void endHostEntry(int32_t status) noexcept {
    if (END_HOST) END_HOST(status);
    _exit(status);
}

using BootstrapFn = int32_t (*)(void** operations, int32_t operationCount, void** primitives, int32_t primitiveCount,
                                void* resolve, void* endHost, int32_t keepRunning, const char16_t* forget,
                                int32_t forgetLength, char16_t* message, int32_t capacity);

struct Delegates {
    load_assembly_bytes_fn loadBytes = nullptr;
    get_function_pointer_fn getFunction = nullptr;
};

// Starts the runtime from the runtimeconfig and takes the two delegates the
// bridge needs. The runtimeconfig and the environment variable live only
// for this; setStackCheck says whether the variable was ours to set.
Delegates startRuntime(const Hostfxr& fx, const StartOptions& options, bool& setStackCheck) {
    RuntimeConfigFile config;
    std::optional<EnvironmentOverride> stackCheck;
    setStackCheck = !std::getenv(STACK_CHECK) && !std::getenv(STACK_CHECK_LEGACY);
    if (setStackCheck) stackCheck.emplace(STACK_CHECK, "1");

    hostfxr_handle context = nullptr;
    int32_t rc = fx.initialize(config.path().c_str(), nullptr, &context);
    config.discard(); // read: a process killed from here on leaves no file behind
    if (rc < 0 || !context) hostFailure("hostfxr_initialize_for_runtime_config failed", rc);
    // The working directory is the application base, as on Mono, and
    // assemblies named by display name are probed from it (APP_PATHS),
    // unless the user turned that off.
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) {
        std::string base = std::string(cwd) + (std::strcmp(cwd, "/") == 0 ? "" : "/");
        fx.setProperty(context, "APP_CONTEXT_BASE_DIRECTORY", base.c_str());
        // APP_PATHS is a list split at ':': a directory whose path holds one
        // would become other, relative paths (and the runtime would not
        // start), so the bridge's assembly probes it for the default context.
        if (options.probeWorkingDirectory) {
            fx.setProperty(context, std::strchr(cwd, ':') == nullptr ? "APP_PATHS" : PROBE_PROPERTY, cwd);
        }
    }
    Delegates d;
    // The runtime starts with the first delegate.
    rc = fx.getDelegate(context, hdt_load_assembly_bytes, reinterpret_cast<void**>(&d.loadBytes));
    int32_t rc2 = rc < 0 ? rc : fx.getDelegate(context, hdt_get_function_pointer, reinterpret_cast<void**>(&d.getFunction));
    fx.close(context);
    if (rc < 0 || !d.loadBytes) hostFailure("the .NET runtime did not start", rc);
    if (rc2 < 0 || !d.getFunction) hostFailure("no get_function_pointer delegate", rc2);
    return d;
}

// Loads the embedded assembly into the default load context and finds its bootstrap.
BootstrapFn loadBridgeAssembly(const Delegates& d) {
    int32_t rc = d.loadBytes(embedded::ASSEMBLY, embedded::ASSEMBLY_SIZE, nullptr, 0, nullptr, nullptr);
    if (rc < 0) hostFailure("the embedded assembly does not load", rc);
    BootstrapFn bootstrap = nullptr;
    rc = d.getFunction(BOOTSTRAP_TYPE, BOOTSTRAP_METHOD, UNMANAGEDCALLERSONLY_METHOD, nullptr, nullptr,
                       reinterpret_cast<void**>(&bootstrap));
    if (rc < 0 || !bootstrap) hostFailure(std::string("no ") + BOOTSTRAP_TYPE + "." + BOOTSTRAP_METHOD, rc);
    return bootstrap;
}

void start(const StartOptions& options) {
    END_HOST = options.endHost;
    Hostfxr fx = loadHostfxr();
    BootstrapFn bootstrap;
    bool setStackCheck = false;
    // CoreCLR puts its fault handlers in front of the JVM's while it starts.
    faults::saveHostActions();
    {
        CollectMessages messages(fx);
        bootstrap = loadBridgeAssembly(startRuntime(fx, options, setStackCheck));
    }
    faults::dispatchFaults(&ownerOf);
    const std::u16string forget = setStackCheck ? utf::fromUtf8(STACK_CHECK) : std::u16string();
    char16_t message[1024];
    int32_t n = bootstrap(HOST.operations, static_cast<int32_t>(net::OPERATION_COUNT), HOST.primitives,
                          static_cast<int32_t>(net::PRIMITIVE_COUNT), reinterpret_cast<void*>(&resolveEntry),
                          reinterpret_cast<void*>(&endHostEntry), options.endHostOnUnhandled ? 0 : 1,
                          setStackCheck ? forget.c_str() : nullptr, static_cast<int32_t>(forget.size()), message,
                          static_cast<int32_t>(sizeof message / sizeof message[0]));
    if (n != 0) startFailure(utf::toUtf8(std::u16string_view(message, static_cast<std::size_t>(n))));
    checkSharedLayout();
    installJavaCallEntries();
}

} // namespace

[[noreturn]] void startFailure(const std::string& what) {
    throw StartError("bexil: cannot start the .NET runtime: " + what);
}

const Host& host() { return HOST; }

} // namespace dotnet

bool isStarted() noexcept { return dotnet::STARTED.done(); }

void ensureStarted(const StartOptions& options) {
    dotnet::STARTED.run([&] { dotnet::start(options); });
}

void setResolveCallback(ResolveCallback callback) {
    dotnet::RESOLVE_CALLBACK.store(callback, std::memory_order_release);
}

} // namespace bexil::rt
