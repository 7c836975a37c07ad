// The runtime-neutral interface to the managed runtime: owning references,
// the one error type for managed exceptions, and the runtime operations the
// rest of the library relies on. Only src/runtime/ sees the runtime's headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bexil::rt {

// Owns one strong root (GC handle) to a managed object; an empty Ref stands
// for the null reference. Move-only; copy() makes a second root. A Ref is a
// short-lived reference: the backend may pin its target while it lives.
class Ref {
public:
    Ref() noexcept = default;
    ~Ref();
    Ref(Ref&& other) noexcept : root_(other.root_), target_(other.target_) {
        other.root_ = 0;
        other.target_ = nullptr;
    }
    Ref& operator=(Ref&& other) noexcept;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    bool isNull() const noexcept { return target_ == nullptr; }
    Ref copy() const;

    // Ends this Ref and gives back a long-lived root to its target, for a
    // handle record to keep (0 for null); the caller frees it with freeRoot.
    uint32_t release();
    // A new Ref for the target of a long-lived root that the caller keeps owning.
    static Ref fromRoot(uint32_t root);
    // Frees a root made by release().
    static void freeRoot(uint32_t root) noexcept;

    // For the backend: a Ref owning root, whose target is target.
    static Ref fromParts(uint32_t root, void* target) noexcept {
        Ref r;
        r.root_ = root;
        r.target_ = target;
        return r;
    }
    void* target() const noexcept { return target_; }

private:
    uint32_t root_ = 0;
    void* target_ = nullptr;
};

// Root arrays: the strong roots of handle records, as the slots of managed
// object[] arrays that live for the process. A slot holds its target alive,
// and the collector updates it when the target moves. Storing into a slot
// takes no GC handle: the runtime keeps those in one table that threads
// contend for, while each thread's records use slots of their own.
using RootArray = uint32_t;
RootArray newRootArray(std::size_t length); // every slot null
void freeRootArray(RootArray array) noexcept;
void setRootSlot(RootArray array, std::size_t index, const Ref& value);
void clearRootSlot(RootArray array, std::size_t index) noexcept;
Ref rootSlot(RootArray array, std::size_t index); // a Ref of the caller's own
// A new string made straight into a slot, with no Ref between.
void newStringInSlot(RootArray array, std::size_t index, std::u16string_view text);

// A managed exception caught by the runtime layer.
class ManagedError : public std::exception {
public:
    explicit ManagedError(Ref exception) : exception_(std::move(exception)) {}
    const Ref& exception() const noexcept { return exception_; }
    const char* what() const noexcept override { return "managed exception"; }

private:
    Ref exception_;
};

// The runtime could not be started in this process.
class StartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Start-up. The first call starts the runtime, once per process and
// thread-safe; a failed start is remembered and raised again (StartError)
// by every later call, for the runtime is never started twice.
struct StartOptions {
    // An exception that no code catches on one of the runtime's own threads:
    // true ends the host through endHost, false reports it and goes on.
    bool endHostOnUnhandled = true;
    // Ends the host process with its own shutdown (hooks included); never
    // returns. Called on a runtime thread that is already safe for the
    // collector. Null ends the process with _exit.
    void (*endHost)(int status) = nullptr;
};
void ensureStarted(const StartOptions& options);
bool isStarted() noexcept;

// The calling thread's part in one bridge call. The outermost scope of a
// thread attaches it on first use and takes it out of the runtime's
// GC-safe state; leaving it puts the thread back, so a host thread outside
// any call is never stopped or waited for by a managed collection. Nested
// scopes only count. Needs a started runtime.
class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};

// Inside a call: a stretch in which the thread may run or wait for host
// code (a Java class load, constructor or lock). The thread is GC-safe
// meanwhile, so a collection never waits for the host. No managed
// reference may be touched inside it.
class HostScope {
public:
    HostScope() noexcept;
    ~HostScope();
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;

private:
    void* cookie_;
};

// Text.
Ref newString(std::u16string_view text);
std::u16string toUtf16(const Ref& str); // the string's UTF-16 code units
int indexOf(const Ref& str, const Ref& what);
Ref substring(const Ref& str, int start, int length);

// Arrays of objects (object[]) and of types (Type[]).
Ref newObjectArray(std::size_t length);
Ref newTypeArray(std::size_t length);
std::size_t arrayLength(const Ref& array);
Ref arrayGet(const Ref& array, std::size_t index);
void arraySet(const Ref& array, std::size_t index, const Ref& value);
// Type[] of the arguments' run-time types; a null argument fails with a
// null-reference error.
Ref argumentTypes(const Ref& args);

// Errors.
std::u16string exceptionToString(const Ref& exception);
std::u16string exceptionMessage(const Ref& exception);
Ref newInvalidOperation(std::u16string_view message);
Ref newObjectDisposed(std::u16string_view message);
Ref newArgumentError(std::u16string_view message);
Ref newOutOfMemory(std::u16string_view message);
Ref newIndexOutOfRange();
Ref nullRecordError();
[[noreturn]] void raise(Ref exception);
bool isAmbiguousMatch(const Ref& exception);

// Objects.
Ref getType(const Ref& obj);
Ref toString(const Ref& obj);
Ref typeFullName(const Ref& type);
Ref memberName(const Ref& member);
Ref asString(const Ref& obj); // the runtime's cast to string
bool isString(const Ref& obj);

// Loading and the domain.
Ref loadFile(const Ref& path);
Ref load(const Ref& displayName);
Ref asAssembly(const Ref& obj); // the runtime's cast to Assembly
Ref assemblyGetType(const Ref& assembly, const Ref& name);
Ref assemblyFullName(const Ref& assembly);
Ref assemblyFilePaths(const Ref& assembly); // string[]
Ref domainAssemblies();                     // object[]
Ref resolveEventName(const Ref& resolveEventArgs);

// The resolve callback: called with the event's arguments when the
// runtime's own probing fails; returns an assembly or a null Ref.
using ResolveCallback = Ref (*)(const Ref& resolveEventArgs);
void setResolveCallback(ResolveCallback callback);
void addAssemblyResolveHandler();

// Activation.
Ref createInstanceByName(const Ref& assemblyName, const Ref& typeName);
Ref createInstance(const Ref& type, const Ref& args);

// Types and members.
Ref typeGetType(const Ref& name);
Ref getMethodByTypes(const Ref& type, const Ref& name, const Ref& types);
// The one public method of that name whose leading parameter types are the
// types and whose other parameters are all optional; null if none or several.
Ref getMethodWithDefaults(const Ref& type, const Ref& name, const Ref& types);
// The arguments followed by the default value of each remaining parameter.
Ref withDefaults(const Ref& method, const Ref& args);
Ref getMethodByName(const Ref& type, const Ref& name);
int parameterCount(const Ref& method);
Ref returnType(const Ref& method);
Ref invoke(const Ref& method, const Ref& target, const Ref& args);
Ref getProperty(const Ref& type, const Ref& name);
Ref getPropertyTyped(const Ref& type, const Ref& name, const Ref& returnType);
int indexParameterCount(const Ref& property);
Ref getValue(const Ref& property, const Ref& target);
void setValue(const Ref& property, const Ref& target, const Ref& value);

// Conversion under the calling thread's current culture.
Ref changeType(const Ref& text, const Ref& type);
Ref parseDate(const Ref& text);
Ref asDateTime(const Ref& obj); // the runtime's cast to System.DateTime
Ref dateToString(const Ref& date, const Ref& format);

// Files and console.
bool fileExists(const Ref& path);
Ref getDirectoryName(const Ref& path);
void consoleWriteLine(const Ref& text);

// The result-holder class.
Ref newHelper();
Ref asHelper(const Ref& obj); // the runtime's cast to the holder class
void helperSetType(const Ref& helper, const Ref& text);
void helperSetValue(const Ref& helper, const Ref& text);

} // namespace bexil::rt
