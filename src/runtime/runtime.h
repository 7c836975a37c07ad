// The runtime-neutral interface to the managed runtime: owning references,
// the one error type for managed exceptions, start-up, the calling thread's
// part in a call, the few primitives every backend does natively, and the
// runtime operations of the table (operations.h). Only src/runtime/ sees a
// runtime's headers, and only a backend knows what a root is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bexil::rt {

// A strong root to a managed object: pointer-sized, its meaning private to
// the backend. Zero stands for no root.
enum class Root : std::uintptr_t {};

namespace detail {
struct RefAccess; // defined by the backend
} // namespace detail

// Owns one strong root to a managed object; an empty Ref stands for the
// null reference. Move-only; copy() makes a second root.
class Ref {
public:
    Ref() noexcept = default;
    ~Ref() {
        if (root_ != Root{}) freeRoot(root_);
    }
    Ref(Ref&& other) noexcept : root_(other.root_) { other.root_ = Root{}; }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            if (root_ != Root{}) freeRoot(root_);
            root_ = other.root_;
            other.root_ = Root{};
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    bool isNull() const noexcept { return root_ == Root{}; }
    Ref copy() const;

private:
    friend struct detail::RefAccess;
    static void freeRoot(Root root) noexcept;

    Root root_{};
};

// Root arrays: the strong roots of handle records, as the slots of managed
// object[] arrays that live for the process. A slot holds its target alive,
// and the collector updates it when the target moves. Storing into a slot
// takes no GC handle of its own. Pointer-sized; zero is no array.
enum class RootArray : std::uintptr_t {};
RootArray newRootArray(std::size_t length); // every slot null
void freeRootArray(RootArray array) noexcept;
void setRootSlot(RootArray array, std::size_t index, const Ref& value);
// Needs no call, no started thread and no runtime entry: any thread may
// clear a slot, also while a collection runs. A slot so cleared may, at
// worst, get its old target back from a collection that moved it at that
// moment; it is only read again after setRootSlot (or a managed operation)
// has filled it anew.
void clearRootSlot(RootArray array, std::size_t index) noexcept;
Ref rootSlot(RootArray array, std::size_t index); // a Ref of the caller's own
// Asks the processor for a slot's cache line ahead of its next write: the
// slots of records issued again after a long quarantine are cold. No call,
// from any thread.
void prefetchRootSlot(RootArray array, std::size_t index) noexcept;
// A new string made straight into the root slot of a record (slot index
// of array), with no Ref between, in the backend's cheapest way.
void newStringInSlot(RootArray array, std::size_t index, int32_t record, std::u16string_view text);
// Makes a root array known to the managed operations of whole calls as page
// number page (installRootPage): record r of a handle is slot r % length of
// page r / length. Done once per page, before any record of it is issued.
void registerRootPage(std::size_t page, RootArray array);

// A managed exception caught by the runtime layer.
class ManagedError : public std::exception {
public:
    explicit ManagedError(Ref exception) : exception_(std::move(exception)) {}
    const Ref& exception() const noexcept { return exception_; }
    const char* what() const noexcept override { return "managed exception"; }

private:
    Ref exception_;
};

[[noreturn]] inline void raise(Ref exception) { throw ManagedError(std::move(exception)); }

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
    // Whether assemblies named by display name are probed for in the working
    // directory (the application base), as well as by the runtime's own rules.
    bool probeWorkingDirectory = true;
    // Ends the host process with its own shutdown (hooks included); never
    // returns. Called on a runtime thread that is already safe for the
    // collector. Null ends the process with _exit.
    void (*endHost)(int status) = nullptr;
};
void ensureStarted(const StartOptions& options);
bool isStarted() noexcept;

// The calling thread's part in one bridge call. The outermost scope of a
// thread makes the thread known to the runtime on first use and lets it run
// managed code; leaving it makes the thread one that a managed collection
// never stops or waits for. Nested scopes only count. Needs a started runtime.
// A scope inside a HostScope (a Java callback that calls .NET again) lets
// the thread run managed code again until it ends.
class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    int saved_; // what this scope changed of the thread's state, to put back
};

// Native code called from managed code that will run host code (a .NET
// delegate that calls Java): the thread is running managed code when this
// begins, on any thread (a JVM thread inside a call, or one of the
// runtime's own). HostScopes inside it let the thread run host code, and
// CallScopes inside those run managed code again.
class ManagedCallerScope {
public:
    ManagedCallerScope() noexcept;
    ~ManagedCallerScope();
    ManagedCallerScope(const ManagedCallerScope&) = delete;
    ManagedCallerScope& operator=(const ManagedCallerScope&) = delete;

private:
    int saved_;
};

// Inside a call: a stretch in which the thread may run or wait for host
// code (a Java class load, constructor or lock, a Java callback). A
// collection never waits for the thread meanwhile, and a fault of the
// thread goes to the host's handler. No managed reference may be touched
// inside it.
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
std::u16string toUtf16(const Ref& str); // the string's UTF-16 code units; empty for null

// Arrays (object[], string[]).
std::size_t arrayLength(const Ref& array);
Ref arrayGet(const Ref& array, std::size_t index);

// The resolve callback: called with the event's arguments when the
// runtime's own probing fails; returns an assembly or a null Ref.
using ResolveCallback = Ref (*)(const Ref& resolveEventArgs);
void setResolveCallback(ResolveCallback callback);

} // namespace bexil::rt

#include "runtime/operations.h"
