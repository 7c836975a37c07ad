// The vocabulary of the operations table: a tag for each managed type that
// an operation takes or gives, and Operation<Signature>, the typed callable
// each table line declares. A signature is a function type over tags, such
// as net::MethodInfo(net::Type, net::String, net::TypeArray); from it come
// the C++ parameter and result types, each backend's call, and the managed
// type names that the backends check at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bexil::rt {

class Ref;

namespace net {

// How a value crosses between C++ and managed code.
enum class Kind {
    Object, // a managed reference: const Ref& in, Ref out
    Int32,  // System.Int32 as int32_t
    Flag,   // System.Int32 that means a truth value: bool in C++
    Void,   // no result
    Handle, // a GC handle the caller keeps owning (IntPtr), as void*
    Chars,  // UTF-16 code units in native memory that managed code reads (char*)
    CharBuffer, // native memory that managed code writes UTF-16 code units into (char*)
    Memory, // native memory of the caller's that managed code reads, or for the Java API's frames also
            // writes (IntPtr), as const void*
};

// A managed reference type, by its full name as the runtime writes it.
#define BEXIL_MANAGED_REFERENCE(Tag, FullName)                   \
    struct Tag {                                                 \
        static constexpr Kind kind = Kind::Object;               \
        static constexpr const char* name = FullName;            \
    };

BEXIL_MANAGED_REFERENCE(Object, "System.Object")
BEXIL_MANAGED_REFERENCE(String, "System.String")
BEXIL_MANAGED_REFERENCE(Type, "System.Type")
BEXIL_MANAGED_REFERENCE(Exception, "System.Exception")
BEXIL_MANAGED_REFERENCE(Array, "System.Array")
BEXIL_MANAGED_REFERENCE(ObjectArray, "System.Object[]")
BEXIL_MANAGED_REFERENCE(StringArray, "System.String[]")
BEXIL_MANAGED_REFERENCE(TypeArray, "System.Type[]")
BEXIL_MANAGED_REFERENCE(MemberInfo, "System.Reflection.MemberInfo")
BEXIL_MANAGED_REFERENCE(MethodBase, "System.Reflection.MethodBase")
BEXIL_MANAGED_REFERENCE(MethodInfo, "System.Reflection.MethodInfo")
BEXIL_MANAGED_REFERENCE(PropertyInfo, "System.Reflection.PropertyInfo")
BEXIL_MANAGED_REFERENCE(Assembly, "System.Reflection.Assembly")
BEXIL_MANAGED_REFERENCE(ResolveEventArgs, "System.ResolveEventArgs")

#undef BEXIL_MANAGED_REFERENCE

struct Int32 {
    static constexpr Kind kind = Kind::Int32;
    static constexpr const char* name = "System.Int32";
};
struct Flag {
    static constexpr Kind kind = Kind::Flag;
    static constexpr const char* name = "System.Int32";
};
struct Void {
    static constexpr Kind kind = Kind::Void;
    static constexpr const char* name = "System.Void";
};
struct Handle {
    static constexpr Kind kind = Kind::Handle;
    static constexpr const char* name = "System.IntPtr";
};
struct Chars {
    static constexpr Kind kind = Kind::Chars;
    static constexpr const char* name = "System.Char*";
};
struct CharBuffer {
    static constexpr Kind kind = Kind::CharBuffer;
    static constexpr const char* name = "System.Char*";
};

struct Memory {
    static constexpr Kind kind = Kind::Memory;
    static constexpr const char* name = "System.IntPtr";
};

// The C++ types of a tag: as a parameter and as a result.
template <Kind K>
struct CppTypes;
template <>
struct CppTypes<Kind::Object> {
    using Param = const Ref&;
    using Result = Ref;
};
template <>
struct CppTypes<Kind::Int32> {
    using Param = int32_t;
    using Result = int32_t;
};
template <>
struct CppTypes<Kind::Flag> {
    using Param = bool;
    using Result = bool;
};
template <>
struct CppTypes<Kind::Void> {
    using Result = void;
};
template <>
struct CppTypes<Kind::Handle> {
    using Param = void*;
    using Result = void*;
};
template <>
struct CppTypes<Kind::Chars> {
    using Param = const char16_t*;
};
template <>
struct CppTypes<Kind::CharBuffer> {
    using Param = char16_t*;
};

template <>
struct CppTypes<Kind::Memory> {
    using Param = const void*;
};

template <class Tag>
using CppParam = typename CppTypes<Tag::kind>::Param;
template <class Tag>
using CppResult = typename CppTypes<Tag::kind>::Result;

// A signature as data: the result's and each parameter's managed type, by
// full name (what a backend checks of a bound method), and how each crosses.
struct SignatureInfo {
    const char* result;
    const char* const* params;
    std::size_t paramCount;
    Kind resultKind;
    const Kind* paramKinds;
};

template <class Sig>
struct Signature;
template <class R, class... P>
struct Signature<R(P...)> {
    static constexpr std::size_t paramCount = sizeof...(P);
    static constexpr const char* params[sizeof...(P) + 1] = {P::name..., nullptr};
    static constexpr Kind paramKinds[sizeof...(P) + 1] = {P::kind..., Kind::Void};
    static constexpr SignatureInfo info() { return SignatureInfo{R::name, params, paramCount, R::kind, paramKinds}; }
};

// One runtime operation: called like the function it stands for, it runs
// the backend's binding of the managed method of the same name.
template <class Sig>
class Operation;
template <class R, class... P>
class Operation<R(P...)> {
public:
    using Fn = CppResult<R> (*)(CppParam<P>...);
    constexpr explicit Operation(Fn fn) noexcept : fn_(fn) {}
    CppResult<R> operator()(CppParam<P>... args) const { return fn_(args...); }

private:
    Fn fn_;
};

} // namespace net
} // namespace bexil::rt
