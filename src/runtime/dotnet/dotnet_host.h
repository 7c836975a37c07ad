// The CoreCLR backend's process-wide state: the function pointers of the
// managed entry shims (one per operation and primitive, in table order);
// how its files turn Refs into GC handles and call an entry.
//
// A root on CoreCLR is a strong GC handle (GCHandle.ToIntPtr). Every entry
// shim takes managed references as handles, gives its result as a new
// handle that the caller owns, and hands back any exception as a handle in
// its last parameter, the error slot: no managed exception ever leaves an
// [UnmanagedCallersOnly] method, which would end the process.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "runtime/dotnet/primitives_table.h"
#include "runtime/fault_dispatch.h"
#include "runtime/ref_access.h"
#include "runtime/runtime.h"
#include "runtime/value_abi.h"

namespace bexil::rt::dotnet {

struct Host {
    void* operations[net::OPERATION_COUNT] = {};
    void* primitives[net::PRIMITIVE_COUNT] = {};
};

// The started runtime's entries.
const Host& host();

// Start-up fails with this reason (a StartError naming .NET).
[[noreturn]] void startFailure(const std::string& what);

// Hands managed code the entries of its calls into Java (dotnet_java_calls.cpp).
void installJavaCallEntries();

// Whose a fault signal is, for the fault dispatcher (dotnet_threads.cpp).
faults::Owner ownerOf(int sig, siginfo_t* info, void* context);

inline void* handleOf(const Ref& r) { return reinterpret_cast<void*>(detail::RefAccess::root(r)); }
inline Ref adopt(void* handle) { return detail::RefAccess::adopt(Root{reinterpret_cast<std::uintptr_t>(handle)}); }

// The error slot's value when not even the exception's handle could be made.
inline void* const NO_MEMORY = reinterpret_cast<void*>(1);

// Raises what an entry left in its error slot.
[[noreturn]] inline void raiseError(void* error) {
    if (error == NO_MEMORY) throw std::bad_alloc();
    throw ManagedError(adopt(error));
}

// How a tag's value crosses into an entry shim: a managed reference as the
// GC handle of its Ref, everything else as it is.
template <net::Kind K>
struct Abi : net::ValueAbi<K> {};
template <>
struct Abi<net::Kind::Object> {
    using Type = void*;
    static void* in(const Ref& r) { return handleOf(r); }
    static Ref out(void* h) { return adopt(h); }
};

// Calls the entry shim at entry with the signature Sig.
template <class Sig>
struct Call;
template <class R, class... P>
struct Call<R(P...)> {
    using Entry = typename Abi<R::kind>::Type (*)(typename Abi<P::kind>::Type..., void** error);

    static net::CppResult<R> run(void* entry, net::CppParam<P>... args) {
        auto fn = reinterpret_cast<Entry>(entry);
        void* error = nullptr;
        if constexpr (R::kind == net::Kind::Void) {
            fn(Abi<P::kind>::in(args)..., &error);
            if (error) raiseError(error);
        } else {
            auto r = fn(Abi<P::kind>::in(args)..., &error);
            if (error) raiseError(error);
            return Abi<R::kind>::out(r);
        }
    }
};

// The operation Id of the table, bound to its entry.
template <net::OpId Id, class Sig>
struct OperationCall;
template <net::OpId Id, class R, class... P>
struct OperationCall<Id, R(P...)> {
    static net::CppResult<R> run(net::CppParam<P>... args) {
        return Call<R(P...)>::run(host().operations[static_cast<int>(Id)], args...);
    }
};

// The primitives, called by the backend's own files: prim::newString(chars, n), ...
namespace prim {
using namespace net;
#define BEXIL_DOTNET_PRIMITIVE(cppName, ManagedName, Sig)                                                   \
    template <class... A>                                                                                  \
    inline auto cppName(A&&... args) {                                                                     \
        return Call<Sig>::run(host().primitives[static_cast<int>(PrimitiveId::ManagedName)],               \
                              std::forward<A>(args)...);                                                   \
    }
BEXIL_DOTNET_PRIMITIVES(BEXIL_DOTNET_PRIMITIVE)
#undef BEXIL_DOTNET_PRIMITIVE
} // namespace prim

} // namespace bexil::rt::dotnet
