// The sixteen native methods of org.orvane.net.Object. Each one reads its
// Java inputs, makes one request of the runtime (a whole call, WholeCalls.cs,
// or a load), and wraps the result. A Java null where text, an array or a
// wrapper is expected raises NullPointerException naming the parameter,
// before anything else; what the comments call raised "as it is" leaves the
// entry point unwrapped, with nothing written; a failure of the guarded work
// is written to the console and raised as InvalidOperationException with the
// entry point's composed message (guard.h). "Dead" below is a number that is
// not a live handle: System.ObjectDisposedException naming it; a wrapper
// without "plongObj" raises the JVM's NoSuchFieldError, as it is, wherever
// it stands.
#include "org_orvane_net_Object.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "boundary/arguments.h"
#include "boundary/guard.h"
#include "boundary/handles.h"
#include "boundary/java_errors.h"
#include "boundary/native_failure.h"
#include "boundary/text.h"
#include "loading/assembly_loading.h"
#include "operations/call_request.h"

using namespace bexil;
using namespace bexil::boundary;
// Message prefixes as views of known length: a call that succeeds then
// spends nothing on its failure's texts.
using namespace std::string_view_literals;

namespace {

using ops::Outcome;

// Composed messages: a fixed prefix, an optional name and infix, the full
// text unless left out. The name is text of the entry point's own.
struct Compose {
    std::u16string_view prefix;
    std::u16string_view name;
    std::u16string_view infix;
    bool withFullText = true;

    std::u16string operator()(const std::u16string& fullText) const {
        return withFullText ? concat({prefix, name, infix, fullText}) : concat({prefix, name, infix});
    }
};

Compose plain(std::u16string_view prefix) { return Compose{prefix, {}, {}}; }

Compose callFailure(std::u16string_view methodName) {
    return Compose{u"Failure during call: "sv, methodName, u" error: "sv};
}

Compose propertyFailure(std::u16string_view prefix, std::u16string_view propertyName) {
    return Compose{prefix, propertyName, u" ERROR: "sv};
}

jint low32(jlong handle) { return static_cast<jint>(static_cast<uint32_t>(static_cast<uint64_t>(handle))); }

// A value array and its array of Java type names, each read once: neither
// they nor any of their elements may be a Java null (the values are checked
// first). The names are read as they are checked.
struct TypedArrays {
    TypedArrays(JNIEnv* env, jobjectArray values, const char* valuesName, jobjectArray types, const char* typesName)
        : values(env, bothNonNull(env, values, valuesName, types, typesName), valuesName) {
        extractJStringArray(env, types, typesName, typeNames);
    }

    static jobjectArray bothNonNull(JNIEnv* env, jobjectArray values, const char* valuesName, jobjectArray types,
                                    const char* typesName) {
        requireNonNull(env, values, valuesName);
        requireNonNull(env, types, typesName);
        return values;
    }

    ArrayElements values;
    TypeNames typeNames;
};

// The assembly of a static call, read where its failure may have to wait:
// invokeStaticGenericNative checks its holder first, in managed code. A
// failure to read it is kept, and the record is then shared::UnreadRecord.
struct StaticAssembly {
    StaticAssembly(JNIEnv* env, jobject jAssembly) { extractObject(env, jAssembly, held, failure); }

    int32_t record() const { return failure.empty() ? held.record() : rt::shared::UnreadRecord; }

    HeldHandle held;
    NativeFailure failure;
};

// What a whole call's outcome leaves to be raised before the guard, as it
// is: thrown out of the guarded work (it is no managed error, so the guard
// lets it through) and raised by beforeTheGuard.
struct Unguarded {
    Outcome outcome;
};

// Raises what a whole call's outcome leaves to the caller: inside the guard,
// the kept failure of an argument it stopped at; before it (Unguarded), a
// holder or an assembly of another kind, or an assembly it stopped at.
void finish(Outcome outcome, const CallArguments& call, const StaticAssembly* assembly) {
    if (outcome == Outcome::Done) return;
    if (outcome == Outcome::Stopped && (assembly == nullptr || assembly->failure.empty())) call.check(outcome);
    throw Unguarded{outcome};
}

// Runs an entry point's guarded part; what it leaves to be raised before
// the guard is raised here: the runtime's cast error of the holder or the
// assembly, or the assembly's kept failure.
template <typename Work>
auto beforeTheGuard(const HeldHandle* holder, const StaticAssembly* assembly, Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const Unguarded& u) {
        if (u.outcome == Outcome::NotAHolder && holder) rt::asHelper(holder->ref());
        if (u.outcome == Outcome::NotAnAssembly && assembly) rt::asAssembly(assembly->held.ref());
        if (u.outcome == Outcome::Stopped && assembly) assembly->failure.raise();
        throw std::logic_error("bexil: a whole call's check failed, but its object passes it");
    }
}

} // namespace

extern "C" {

// long initHelper(): a new, empty result holder, as a handle. No guard: a
// failure is raised as it is.
JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_initHelper(JNIEnv* env, jobject) {
    return entryPoint<jlong>(env, [&] { return wrapInto([](int32_t result) { ops::newHelperInto(result); }); });
}

// void deleteHelper(long helperAddress): releases a handle; zero does
// nothing. No guard: a dead handle raises as it is. Once the runtime runs,
// a release is native work alone and skips the entry frame; only the error
// of a number that is not live needs a call. Before, the frame starts the
// runtime (or raises its failure) as any entry point does.
JNIEXPORT void JNICALL Java_org_orvane_net_Object_deleteHelper(JNIEnv* env, jobject, jlong helperAddress) {
    if (!rt::isStarted()) {
        entryPoint<void>(env, [&] { releaseHandle(helperAddress); });
    } else if (!releaseHandleNatively(helperAddress)) {
        entryPoint<void>(env, [&] { raiseNotLive(helperAddress); });
    }
}

// long nativeString(String val): a handle of the managed string of val.
// Guarded ("Failure during native string call, error: ").
JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_nativeString(JNIEnv* env, jobject, jstring val) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, val, "val");
        return guarded(plain(u"Failure during native string call, error: "sv),
                       [&] { return wrapNewString(JavaChars(env, val).view()); });
    });
}

// static long loadAssmbly(String libPath): registers the resolve handler
// (once, even if the load fails), remembers the file's directory, loads the
// file. Guarded ("Failure Loading library: ").
JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_loadAssmbly(JNIEnv* env, jclass, jstring libPath) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, libPath, "libPath");
        return guarded(plain(u"Failure Loading library: "sv),
                       [&] { return wrap(loading::loadAssmbly([&] { return extractString(env, libPath); })); });
    });
}

// static long loadAssmblyByName(String assemblyName): loads by display name
// through the runtime's probing. Guarded ("Failure Loading library: ").
JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_loadAssmblyByName(JNIEnv* env, jclass, jstring assemblyName) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, assemblyName, "assemblyName");
        return guarded(plain(u"Failure Loading library: "sv),
                       [&] { return wrap(loading::loadAssmblyByName(extractString(env, assemblyName))); });
    });
}

// int createInstanceLibName(String libName, String className): a new object
// by its public parameterless constructor, the assembly found by display
// name; the handle's low 32 bits. Guarded ("Failure loading library "):
// every failure of finding the assembly or the class or of constructing.
JNIEXPORT jint JNICALL Java_org_orvane_net_Object_createInstanceLibName(JNIEnv* env, jobject, jstring libName,
                                                                       jstring className) {
    return entryPoint<jint>(env, [&] {
        requireNonNull(env, libName, "libName");
        requireNonNull(env, className, "className");
        return guarded(plain(u"Failure loading library "sv), [&] {
            JavaChars lib(env, libName);
            JavaChars cls(env, className);
            return low32(wrapInto([&](int32_t result) { ops::createByNameInto(lib.view(), cls.view(), result); }));
        });
    });
}

// int createInstanceLibNameArgs(String libName, String className, Object[]
// jarr): a first object as createInstanceLibName makes it, only for its
// type, then a second by the constructor that fits the objects behind the
// wrappers of jarr; the handle's low 32 bits. A null element raises
// NullPointerException first. Guarded ("Failure loading library: "), in
// order: the first creation's failures, then each wrapper's (dead; no
// "plongObj" as it is), then the second creation's.
JNIEXPORT jint JNICALL Java_org_orvane_net_Object_createInstanceLibNameArgs(JNIEnv* env, jobject, jstring libName,
                                                                           jstring className, jobjectArray jarr) {
    return entryPoint<jint>(env, [&] {
        requireNonNull(env, libName, "libName");
        requireNonNull(env, className, "className");
        requireNonNull(env, jarr, "jarr");
        ArrayElements wrappers(env, jarr, "jarr");
        return guarded(plain(u"Failure loading library: "sv), [&] {
            JavaChars lib(env, libName);
            JavaChars cls(env, className);
            CallArguments call(env, wrappers);
            return low32(wrapInto([&](int32_t result) {
                call.check(ops::createByNameWithArgsInto(lib.view(), cls.view(), call.slots(), result));
            }));
        });
    });
}

// long createInstanceLib(String className, Object jAssembly, Object[] params,
// String[] types): a new object of a class of a loaded assembly, by the
// constructor that fits the decoded arguments. Null elements raise
// NullPointerException first. Guarded ("Failure Loading library: "), in
// order: the assembly (dead; no "plongObj" as it is; not an assembly: the
// cast error), each argument's decoding, a class the assembly lacks or a
// constructor that does not fit, the constructor's own error.
JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_createInstanceLib(JNIEnv* env, jobject, jstring className,
                                                                    jobject jAssembly, jobjectArray params,
                                                                    jobjectArray types) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, className, "className");
        requireNonNull(env, jAssembly, "jAssembly");
        TypedArrays args(env, params, "params", types, "types");
        return guarded(plain(u"Failure Loading library: "sv), [&] {
            HeldHandle assembly = extractObject(env, jAssembly);
            JavaChars cls(env, className);
            CallArguments call(env, args.values, args.typeNames);
            return wrapInto([&](int32_t result) {
                call.check(ops::createInto(assembly.record(), cls.view(), call.slots(), result));
            });
        });
    });
}

// String invokeForString(String methodName): calls the public method of
// that name alone on the target, without arguments; its string result (null
// for null). As it is: a dead target. Guarded ("Failure during call: " +
// name + " error: "): no such method, an ambiguous name, the method's own
// error, a result that is not a string.
JNIEXPORT jstring JNICALL Java_org_orvane_net_Object_invokeForString(JNIEnv* env, jobject self, jstring methodName) {
    return entryPoint<jstring>(env, [&] {
        requireNonNull(env, methodName, "methodName");
        JavaChars name(env, methodName);
        HeldHandle target = extractObject(env, self);
        ops::StringResult result;
        guarded(callFailure(name.view()), [&] { ops::invokeForString(target.record(), name.view(), result); });
        return result.isNull ? nullptr : toJavaString(env, result.text.view());
    });
}

// long invokeNative(String methodName, Object[] jParams, String[] names):
// calls the method that the decoded arguments choose on the target; a
// handle of its result. Null elements raise NullPointerException first. As
// it is: a dead target. Guarded ("Failure during call: " + name + " error:
// "), in order: a target holding null, each argument's decoding (dead, not a
// string, a name outside the table, text that does not convert, a short
// types list; no "plongObj" as it is), the lookup (a null argument, no such
// method, ambiguity), the arity check, the method's own error.
JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_invokeNative(JNIEnv* env, jobject self, jstring methodName,
                                                               jobjectArray jParams, jobjectArray names) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, methodName, "methodName");
        TypedArrays args(env, jParams, "jParams", names, "names");
        JavaChars name(env, methodName);
        HeldHandle target = extractObject(env, self);
        return guarded(callFailure(name.view()), [&] {
            CallArguments call(env, args.values, args.typeNames);
            return wrapInto([&](int32_t result) {
                call.check(ops::invokeInto(target.record(), name.view(), call.slots(), result, ops::NO_HOLDER));
            });
        });
    });
}

// void invokeGenericNative(String methodName, Object[] jParams, String[]
// names, Object nHelper): as invokeNative, the result rendered into the
// holder (its type name and text) unless the method is void. As it is, in
// order: a dead target, the holder (dead; not a result holder: the cast
// error). Guarded as invokeNative, then a null result.
JNIEXPORT void JNICALL Java_org_orvane_net_Object_invokeGenericNative(JNIEnv* env, jobject self, jstring methodName,
                                                                     jobjectArray jParams, jobjectArray names,
                                                                     jobject nHelper) {
    entryPoint<void>(env, [&] {
        requireNonNull(env, methodName, "methodName");
        requireNonNull(env, nHelper, "nHelper");
        TypedArrays args(env, jParams, "jParams", names, "names");
        JavaChars name(env, methodName);
        HeldHandle target = extractObject(env, self);
        HeldHandle holder = extractObject(env, nHelper);
        beforeTheGuard(&holder, nullptr, [&] {
            guarded(callFailure(name.view()), [&] {
                CallArguments call(env, args.values, args.typeNames);
                finish(ops::invokeInto(target.record(), name.view(), call.slots(), ops::INTO_HOLDER, holder.record()),
                       call, nullptr);
            });
        });
    });
}

// static long invokeStaticNative(Object jAssembly, String className, String
// methodName, Object[] jParams, String[] types): calls a static method of a
// class of a loaded assembly; a handle of its result. As it is: the assembly
// (dead; not an assembly: the cast error). Guarded as invokeNative, a class
// the assembly lacks failing the lookup after the arguments' decoding.
JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_invokeStaticNative(JNIEnv* env, jclass, jobject jAssembly,
                                                                     jstring className, jstring methodName,
                                                                     jobjectArray jParams, jobjectArray types) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, jAssembly, "jAssembly");
        requireNonNull(env, className, "className");
        requireNonNull(env, methodName, "methodName");
        TypedArrays args(env, jParams, "jParams", types, "types");
        JavaChars name(env, methodName);
        StaticAssembly assembly(env, jAssembly);
        JavaChars cls(env, className);
        return beforeTheGuard(nullptr, &assembly, [&] {
            return guarded(callFailure(name.view()), [&] {
                CallArguments call(env, args.values, args.typeNames);
                return wrapInto([&](int32_t result) {
                    finish(ops::staticInvokeInto(assembly.record(), cls.view(), name.view(), call.slots(), result,
                                                 ops::NO_HOLDER),
                           call, &assembly);
                });
            });
        });
    });
}

// static void invokeStaticGenericNative(Object jAssembly, String className,
// String methodName, Object[] jParams, String[] types, Object nHelper): as
// invokeStaticNative, the result rendered into the holder unless the method
// is void. As it is, in order: the holder (dead; not a result holder), the
// assembly (dead; not an assembly). Guarded as invokeStaticNative, then a
// null result.
JNIEXPORT void JNICALL Java_org_orvane_net_Object_invokeStaticGenericNative(JNIEnv* env, jclass, jobject jAssembly,
                                                                           jstring className, jstring methodName,
                                                                           jobjectArray jParams, jobjectArray types,
                                                                           jobject nHelper) {
    entryPoint<void>(env, [&] {
        requireNonNull(env, jAssembly, "jAssembly");
        requireNonNull(env, className, "className");
        requireNonNull(env, methodName, "methodName");
        requireNonNull(env, nHelper, "nHelper");
        TypedArrays args(env, jParams, "jParams", types, "types");
        JavaChars name(env, methodName);
        HeldHandle holder = extractObject(env, nHelper);
        StaticAssembly assembly(env, jAssembly);
        JavaChars cls(env, className);
        beforeTheGuard(&holder, &assembly, [&] {
            guarded(callFailure(name.view()), [&] {
                CallArguments call(env, args.values, args.typeNames);
                finish(ops::staticInvokeInto(assembly.record(), cls.view(), name.view(), call.slots(), ops::INTO_HOLDER,
                                             holder.record()),
                       call, &assembly);
            });
        });
    });
}

// long accessNativeProperty(String propertyName, String targetType): a
// handle of the value of the target's property of that name; a non-empty
// targetType (a .NET type name) chooses among same-named properties by
// their type. As it is: a dead target. Guarded ("Failure retrieving
// property: " + name + " ERROR: "): no such property, ambiguity, a type
// name that names no type, an indexed property, the getter's own error.
JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_accessNativeProperty(JNIEnv* env, jobject self,
                                                                       jstring propertyName, jstring targetType) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, propertyName, "propertyName");
        requireNonNull(env, targetType, "targetType");
        JavaChars name(env, propertyName);
        JavaChars type(env, targetType);
        HeldHandle target = extractObject(env, self);
        return guarded(propertyFailure(u"Failure retrieving property: "sv, name.view()), [&] {
            return wrapInto([&](int32_t result) {
                ops::propertyInto(target.record(), name.view(), type.view(), result, ops::NO_HOLDER);
            });
        });
    });
}

// void accessGenericNativeProperty(String propertyName, Object nHelper): the
// value of the target's property of that name (by name alone), rendered into
// the holder. As it is, in order: a dead target, the holder (dead; not a
// result holder). Guarded ("Failure retrieving property: " + name, without
// the error's text): as accessNativeProperty, then a null value.
JNIEXPORT void JNICALL Java_org_orvane_net_Object_accessGenericNativeProperty(JNIEnv* env, jobject self,
                                                                             jstring propertyName, jobject nHelper) {
    entryPoint<void>(env, [&] {
        requireNonNull(env, propertyName, "propertyName");
        requireNonNull(env, nHelper, "nHelper");
        JavaChars name(env, propertyName);
        HeldHandle target = extractObject(env, self);
        HeldHandle holder = extractObject(env, nHelper);
        Compose compose{u"Failure retrieving property: "sv, name.view(), {}, false};
        beforeTheGuard(&holder, nullptr, [&] {
            guarded(compose, [&] {
                Outcome o = ops::propertyInto(target.record(), name.view(), {}, ops::INTO_HOLDER, holder.record());
                if (o != Outcome::Done) throw Unguarded{o};
            });
        });
    });
}

// void mutateNativeProperty(String propertyName, Object jValue, String
// jTypeName): sets the target's property of that name to the decoded value
// (several of that name: the one of the value's run-time type). As it is: a
// dead target. Guarded ("Failure mutating property: " + name + " ERROR: "),
// in order: the value's decoding (as an argument's), a target holding null,
// no such property, a null value where the name is ambiguous, an indexed
// property, a value the property does not take, the setter's own error.
JNIEXPORT void JNICALL Java_org_orvane_net_Object_mutateNativeProperty(JNIEnv* env, jobject self,
                                                                      jstring propertyName, jobject jValue,
                                                                      jstring jTypeName) {
    entryPoint<void>(env, [&] {
        requireNonNull(env, propertyName, "propertyName");
        requireNonNull(env, jValue, "jValue");
        requireNonNull(env, jTypeName, "jTypeName");
        JavaChars name(env, propertyName);
        HeldHandle target = extractObject(env, self);
        TypeName typeName = readTypeName(env, jTypeName, 0);
        guarded(propertyFailure(u"Failure mutating property: "sv, name.view()), [&] {
            CallArguments value(env, jValue, typeName);
            value.check(ops::mutateInto(target.record(), name.view(), value.slots()));
        });
    });
}

} // extern "C"
