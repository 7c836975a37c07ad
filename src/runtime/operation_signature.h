// The vocabulary of the operations table: a tag for each managed type that
// an operation takes or gives, and Operation<Signature>, the typed callable
// each table line declares. A signature is a function type over tags with
// named parameters, such as net::String(net::Assembly assembly); from it
// come the C++ parameter and result types, each backend's call, and the
// managed type names that the backends check at start-up; from its text,
// the parameter names of the generated shims and of those checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bexil::rt {

class Ref;
struct ArgumentSlot;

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
    Slots,  // argument slots in native memory that managed code reads (ArgumentSlot*)
    Facts,  // 32-bit numbers in native memory that managed code reads (int*)
    Memory, // native memory of the caller's that managed code reads and writes: the Java API's
            // frames and buffers (IntPtr), as const void*
};

// A tag: how its values cross, and the full name of its managed type as
// the runtime writes it.
#define BEXIL_TAG(Tag, TagKind, FullName)                        \
    struct Tag {                                                 \
        static constexpr Kind kind = Kind::TagKind;              \
        static constexpr const char* name = FullName;            \
    };

// Managed reference types.
BEXIL_TAG(Object, Object, "System.Object")
BEXIL_TAG(String, Object, "System.String")
BEXIL_TAG(Type, Object, "System.Type")
BEXIL_TAG(Exception, Object, "System.Exception")
BEXIL_TAG(Array, Object, "System.Array")
BEXIL_TAG(ObjectArray, Object, "System.Object[]")
BEXIL_TAG(StringArray, Object, "System.String[]")
BEXIL_TAG(Assembly, Object, "System.Reflection.Assembly")
BEXIL_TAG(ResolveEventArgs, Object, "System.ResolveEventArgs")
// Values and native memory.
BEXIL_TAG(Int32, Int32, "System.Int32")
BEXIL_TAG(Flag, Flag, "System.Int32")
BEXIL_TAG(Void, Void, "System.Void")
BEXIL_TAG(Handle, Handle, "System.IntPtr")
BEXIL_TAG(Chars, Chars, "System.Char*")
BEXIL_TAG(CharBuffer, CharBuffer, "System.Char*")
BEXIL_TAG(Slots, Slots, "Bexil.Runtime.ArgumentSlot*")
BEXIL_TAG(Facts, Facts, "System.Int32*")
BEXIL_TAG(Memory, Memory, "System.IntPtr")

#undef BEXIL_TAG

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
struct CppTypes<Kind::Slots> {
    using Param = const ArgumentSlot*;
};
template <>
struct CppTypes<Kind::Memory> {
    using Param = const void*;
};
template <>
struct CppTypes<Kind::Facts> {
    using Param = const int32_t*;
};

template <class Tag>
using CppParam = typename CppTypes<Tag::kind>::Param;
template <class Tag>
using CppResult = typename CppTypes<Tag::kind>::Result;

// A signature as data: the result's and each parameter's managed type, by
// full name (what a backend checks of a bound method), how each crosses,
// and the signature's text as the table writes it (for the names).
struct SignatureInfo {
    const char* result;
    const char* const* params;
    std::size_t paramCount;
    Kind resultKind;
    const Kind* paramKinds;
    const char* text;

    // The name of parameter i, from the text: "Int32(Int32 page, ObjectArray slots)" names 1 "slots";
    // empty without a text.
    std::string paramName(std::size_t i) const {
        if (text == nullptr) return {};
        std::string t = text;
        std::size_t from = t.find('(') + 1;
        for (std::size_t k = 0; k < i; ++k) from = t.find(',', from) + 1;
        std::size_t end = t.find_first_of(",)", from);
        std::string param = t.substr(from, end - from);
        while (!param.empty() && param.back() == ' ') param.pop_back();
        return param.substr(param.rfind(' ') + 1);
    }
};

template <class Sig>
struct Signature;
template <class R, class... P>
struct Signature<R(P...)> {
    static constexpr std::size_t paramCount = sizeof...(P);
    static constexpr const char* params[sizeof...(P) + 1] = {P::name..., nullptr};
    static constexpr Kind paramKinds[sizeof...(P) + 1] = {P::kind..., Kind::Void};
    static constexpr SignatureInfo info(const char* text = nullptr) {
        return SignatureInfo{R::name, params, paramCount, R::kind, paramKinds, text};
    }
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
