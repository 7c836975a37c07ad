// The runtime operations over Mono: each operation of the table calls the
// unmanaged thunk of its method of Bexil.Runtime.Ops, bound at start-up
// after a check of the method's real result and parameter types; and the
// primitives that Mono's embedding API does natively.
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>
#include <mono/utils/mono-publib.h>

#include <new>
#include <string>
#include <vector>

#include "runtime/mono/mono_host.h"
#include "runtime/value_abi.h"

namespace bexil::rt {

using namespace mono;

namespace mono {
namespace {

// How a tag's value crosses into a thunk (Mono's unmanaged thunks take and
// give managed references as MonoObject*, and the exception slot last).
template <net::Kind K>
struct Abi : net::ValueAbi<K> {};
// References are borrowed on the way in, so the Ref must outlive the thunk call, and pinned again
// on the way out; a null result becomes an empty Ref.
template <>
struct Abi<net::Kind::Object> {
    using Type = O;
    static O in(const Ref& r) { return raw(r); }
    static Ref out(O o) { return own(o); }
};

template <net::OpId Id, class Sig>
struct Call;
// Splits Sig into its tags to build the thunk's C type: R(P1, P2) gives a pointer taking the ABI
// types of P1 and P2, then Ex.
template <net::OpId Id, class R, class... P>
struct Call<Id, R(P...)> {
    using Thunk = typename Abi<R::kind>::Type (*)(typename Abi<P::kind>::Type..., Ex);

    static net::CppResult<R> run(net::CppParam<P>... args) {
        // The cast is unchecked: it relies on bindOperations having matched this slot's method,
        // and on Id being the operation's index in the table.
        auto thunk = reinterpret_cast<Thunk>(host().operations[static_cast<int>(Id)]);
        O ex = nullptr;
        if constexpr (R::kind == net::Kind::Void) {
            thunk(Abi<P::kind>::in(args)..., &ex);
            check(ex);
        } else {
            auto r = thunk(Abi<P::kind>::in(args)..., &ex);
            // Must come before out: after a managed exception r holds no result to convert or
            // root.
            check(ex);
            return Abi<R::kind>::out(r);
        }
    }
};

// The full name of a signature's type as Mono writes it.
std::string typeName(MonoType* type) {
    char* name = mono_type_get_name(type);
    std::string s = name ? name : "?";
    mono_free(name);
    return s;
}

} // namespace

// Compares result, count, types and then names, and stops at the first difference.
std::string signatureMismatch(MonoMethod* method, const net::SignatureInfo& expected) {
    MonoMethodSignature* sig = mono_method_signature(method);
    if (!sig) return "no signature";
    std::string result = typeName(mono_signature_get_return_type(sig));
    if (result != expected.result) return "returns " + result + ", the table says " + expected.result;
    // Must precede the loops: they run to expected.paramCount, and Mono writes one name per real
    // parameter into a vector of that size.
    if (mono_signature_get_param_count(sig) != expected.paramCount)
        return "takes " + std::to_string(mono_signature_get_param_count(sig)) + " parameters, the table says " +
               std::to_string(expected.paramCount);
    // Mono's cursor over the parameters: it starts null and each call advances it.
    void* iter = nullptr;
    for (std::size_t i = 0; i < expected.paramCount; ++i) {
        std::string param = typeName(mono_signature_get_params(sig, &iter));
        if (param != expected.params[i])
            return "parameter " + std::to_string(i) + " is " + param + ", the table says " + expected.params[i];
    }
    // Names catch what types cannot: swapping two int parameters, start and count, leaves the
    // types equal. A table entry with an empty name skips the test.
    std::vector<const char*> names(expected.paramCount);
    if (expected.paramCount > 0) mono_method_get_param_names(method, names.data());
    for (std::size_t i = 0; i < expected.paramCount; ++i) {
        std::string name = expected.paramName(i);
        if (!name.empty() && (names[i] == nullptr || name != names[i]))
            return "parameter " + std::to_string(i) + " is named " + (names[i] ? names[i] : "?") +
                   ", the table says " + name;
    }
    return {};
}

// Looks methods up by name and parameter count only, so the signature check also refuses an
// overload with the right count but other types. The first failure throws, leaving later slots
// null.
void bindOperations(Host& h, MonoClass* ops) {
    for (std::size_t i = 0; i < net::OPERATION_COUNT; ++i) {
        const net::OperationInfo& op = net::OPERATIONS[i];
        MonoMethod* m = mono_class_get_method_from_name(ops, op.managedName, static_cast<int>(op.signature.paramCount));
        if (!m) startFailure(std::string("Ops.") + op.managedName + " missing");
        std::string mismatch = signatureMismatch(m, op.signature);
        if (!mismatch.empty()) startFailure(std::string("Ops.") + op.managedName + " " + mismatch);
        h.operations[i] = mono_method_get_unmanaged_thunk(m);
    }
}

} // namespace mono

// The operations of the table.
namespace net {
// Each constant stores only the address of run, which reads the thunk at call time, so it can be
// initialised before Mono starts.
#define BEXIL_DEFINE_OPERATION(cppName, ManagedName, Sig) \
    const Operation<Sig> cppName{&mono::Call<OpId::ManagedName, Sig>::run};
BEXIL_RUNTIME_OPERATIONS(BEXIL_DEFINE_OPERATION)
#undef BEXIL_DEFINE_OPERATION
} // namespace net

namespace {

// Copies by length in UTF-16 units, so embedded nulls survive and a surrogate pair counts as two.
// The caller must keep the string rooted meanwhile.
std::u16string stringOf(O str) {
    if (!str) return {};
    MonoString* s = reinterpret_cast<MonoString*>(str);
    const char16_t* chars = reinterpret_cast<const char16_t*>(mono_string_chars(s));
    return std::u16string(chars, static_cast<std::size_t>(mono_string_length(s)));
}

MonoArray* array(const Ref& a) { return reinterpret_cast<MonoArray*>(raw(a)); }

} // namespace

// References
void Ref::freeRoot(Root root) noexcept { mono_gchandle_free(static_cast<uint32_t>(root)); }

// Makes a second pinned root to the same object, freed independently of the first; an empty Ref
// copies to an empty one.
Ref Ref::copy() const { return own(raw(*this)); }

// Text
Ref newString(std::u16string_view text) {
    MonoString* s = mono_string_new_utf16(host().domain, reinterpret_cast<const mono_unichar2*>(text.data()),
                                          static_cast<int32_t>(text.size()));
    if (!s) throw std::bad_alloc();
    return own(reinterpret_cast<O>(s));
}
std::u16string toUtf16(const Ref& str) { return stringOf(raw(str)); }

// Arrays
std::size_t arrayLength(const Ref& a) { return mono_array_length(array(a)); }
// Reads the slot as a reference, so the array must hold reference elements and index must be below
// arrayLength; a null element gives an empty Ref.
Ref arrayGet(const Ref& a, std::size_t index) { return own(mono_array_get(array(a), O, index)); }

} // namespace bexil::rt
