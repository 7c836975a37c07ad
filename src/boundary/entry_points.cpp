// The sixteen native methods of org.orvane.net.Object. Each one checks its
// Java inputs, does the unguarded preparation, then runs its guarded work
// under the failure convention with its own composed message.
#include "org_orvane_net_Object.h"

#include <cstdint>
#include <string>

#include "boundary/arguments.h"
#include "boundary/guard.h"
#include "boundary/handles.h"
#include "boundary/java_errors.h"
#include "boundary/text.h"
#include "loading/assembly_loading.h"
#include "boundary/handle_field.h"
#include "operations/call_request.h"
#include "operations/creation.h"
#include "operations/invocation.h"
#include "operations/properties.h"

using namespace bexil;
using namespace bexil::boundary;
// Message prefixes as views of known length: a call that succeeds then
// spends nothing on its failure's texts.
using namespace std::string_view_literals;

namespace {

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

Compose callFailure(std::u16string_view methodName) { return Compose{u"Failure during call: "sv, methodName, u" error: "sv}; }

Compose propertyFailure(std::u16string_view prefix, std::u16string_view propertyName) {
    return Compose{prefix, propertyName, u" ERROR: "sv};
}

jint low32(jlong handle) { return static_cast<jint>(static_cast<uint32_t>(static_cast<uint64_t>(handle))); }

// A value array typed by a list of Java type names, decoded on demand.
struct TypedArguments {
    JNIEnv* env;
    const ArrayElements* values;
    const TypeNames* types;
    rt::Ref operator()() const { return extractParameterArray(env, *values, *types); }
};

// A value array of wrapper objects, resolved on demand.
struct WrapperArguments {
    JNIEnv* env;
    const ArrayElements* values;
    rt::Ref operator()() const { return extractJarray(env, *values); }
};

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

// The result holder behind nHelper, checked to be one: a record of anything
// else fails the runtime's cast.
HeldHandle holdHolder(JNIEnv* env, jobject nHelper) {
    HeldHandle holder(readHandleField(env, nHelper));
    if (!ops::isHelperRecord(holder.record())) rt::asHelper(holder.ref());
    return holder;
}

// The assembly behind jAssembly, checked to be one: a record of anything
// else fails the runtime's cast.
void checkAssembly(const HeldHandle& assembly) {
    if (!ops::isAssemblyRecord(assembly.record())) rt::asAssembly(assembly.ref());
}

} // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_initHelper(JNIEnv* env, jobject) {
    return entryPoint<jlong>(env, [&] { return wrapInto([](int32_t result) { ops::newHelperInto(result); }); });
}

// Once the runtime runs, a release is native work alone and skips the
// entry frame; only the error of a number that is not live needs a call.
// Before, the frame starts the runtime (or raises its failure) as any
// entry point does.
JNIEXPORT void JNICALL Java_org_orvane_net_Object_deleteHelper(JNIEnv* env, jobject, jlong helperAddress) {
    if (!rt::isStarted()) {
        entryPoint<void>(env, [&] { releaseHandle(helperAddress); });
    } else if (!releaseHandleNatively(helperAddress)) {
        entryPoint<void>(env, [&] { raiseNotLive(helperAddress); });
    }
}

JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_nativeString(JNIEnv* env, jobject, jstring val) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, val, "val");
        return guarded(plain(u"Failure during native string call, error: "sv),
                       [&] { return wrapNewString(JavaChars(env, val).view()); });
    });
}

JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_loadAssmbly(JNIEnv* env, jclass, jstring libPath) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, libPath, "libPath");
        return guarded(plain(u"Failure Loading library: "sv),
                       [&] { return wrap(loading::loadAssmbly([&] { return extractString(env, libPath); })); });
    });
}

JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_loadAssmblyByName(JNIEnv* env, jclass, jstring assemblyName) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, assemblyName, "assemblyName");
        return guarded(plain(u"Failure Loading library: "sv),
                       [&] { return wrap(loading::loadAssmblyByName(extractString(env, assemblyName))); });
    });
}

JNIEXPORT jint JNICALL Java_org_orvane_net_Object_createInstanceLibName(JNIEnv* env, jobject, jstring libName,
                                                                       jstring className) {
    return entryPoint<jint>(env, [&] {
        requireNonNull(env, libName, "libName");
        requireNonNull(env, className, "className");
        return guarded(plain(u"Failure loading library "sv), [&] {
            rt::Ref lib = extractString(env, libName);
            rt::Ref cls = extractString(env, className);
            return low32(wrap(ops::createInstanceLibName(lib, cls)));
        });
    });
}

JNIEXPORT jint JNICALL Java_org_orvane_net_Object_createInstanceLibNameArgs(JNIEnv* env, jobject, jstring libName,
                                                                           jstring className, jobjectArray jarr) {
    return entryPoint<jint>(env, [&] {
        requireNonNull(env, libName, "libName");
        requireNonNull(env, className, "className");
        requireNonNull(env, jarr, "jarr");
        ArrayElements wrappers(env, jarr, "jarr");
        return guarded(plain(u"Failure loading library: "sv), [&] {
            rt::Ref lib = extractString(env, libName);
            rt::Ref cls = extractString(env, className);
            WrapperArguments decode{env, &wrappers};
            return low32(wrap(ops::createInstanceLibNameArgs(lib, cls, ops::argumentsFrom(wrappers.size(), decode))));
        });
    });
}

JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_createInstanceLib(JNIEnv* env, jobject, jstring className,
                                                                    jobject jAssembly, jobjectArray params,
                                                                    jobjectArray types) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, className, "className");
        requireNonNull(env, jAssembly, "jAssembly");
        TypedArrays args(env, params, "params", types, "types");
        return guarded(plain(u"Failure Loading library: "sv), [&] {
            HeldHandle assembly(readHandleField(env, jAssembly));
            JavaChars cls(env, className);
            CallArguments call(env, args.values, args.typeNames);
            if (call.ready())
                return wrapInto([&](int32_t result) { ops::createInto(assembly.record(), cls.view(), call.slots(), result); });
            TypedArguments decode{env, &args.values, &args.typeNames};
            return wrap(ops::createInstanceLib(assembly.ref(), rt::newString(cls.view()),
                                               ops::argumentsFrom(args.values.size(), decode)));
        });
    });
}

JNIEXPORT jstring JNICALL Java_org_orvane_net_Object_invokeForString(JNIEnv* env, jobject self, jstring methodName) {
    return entryPoint<jstring>(env, [&] {
        requireNonNull(env, methodName, "methodName");
        JavaChars name(env, methodName);
        HeldHandle target(readHandleField(env, self));
        ops::StringResult result;
        guarded(callFailure(name.view()), [&] { ops::invokeForString(target.record(), name.view(), result); });
        return result.isNull ? nullptr : toJavaString(env, result.text.view());
    });
}

JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_invokeNative(JNIEnv* env, jobject self, jstring methodName,
                                                               jobjectArray jParams, jobjectArray names) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, methodName, "methodName");
        TypedArrays args(env, jParams, "jParams", names, "names");
        JavaChars name(env, methodName);
        HeldHandle target(readHandleField(env, self));
        return guarded(callFailure(name.view()), [&] {
            CallArguments call(env, args.values, args.typeNames);
            if (call.ready())
                return wrapInto([&](int32_t result) { ops::invokeInto(target.record(), name.view(), call.slots(), result, -1); });
            TypedArguments decode{env, &args.values, &args.typeNames};
            return wrap(ops::invokeNative(target.ref(), rt::newString(name.view()),
                                          ops::argumentsFrom(args.values.size(), decode)));
        });
    });
}

JNIEXPORT void JNICALL Java_org_orvane_net_Object_invokeGenericNative(JNIEnv* env, jobject self, jstring methodName,
                                                                     jobjectArray jParams, jobjectArray names,
                                                                     jobject nHelper) {
    entryPoint<void>(env, [&] {
        requireNonNull(env, methodName, "methodName");
        requireNonNull(env, nHelper, "nHelper");
        TypedArrays args(env, jParams, "jParams", names, "names");
        JavaChars name(env, methodName);
        HeldHandle target(readHandleField(env, self));
        HeldHandle holder = holdHolder(env, nHelper);
        guarded(callFailure(name.view()), [&] {
            CallArguments call(env, args.values, args.typeNames);
            if (call.ready()) {
                ops::invokeInto(target.record(), name.view(), call.slots(), -1, holder.record());
                return;
            }
            TypedArguments decode{env, &args.values, &args.typeNames};
            ops::invokeGenericNative(target.ref(), rt::newString(name.view()),
                                     ops::argumentsFrom(args.values.size(), decode), holder.ref());
        });
    });
}

JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_invokeStaticNative(JNIEnv* env, jclass, jobject jAssembly,
                                                                     jstring className, jstring methodName,
                                                                     jobjectArray jParams, jobjectArray types) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, jAssembly, "jAssembly");
        requireNonNull(env, className, "className");
        requireNonNull(env, methodName, "methodName");
        TypedArrays args(env, jParams, "jParams", types, "types");
        JavaChars name(env, methodName);
        HeldHandle assembly(readHandleField(env, jAssembly));
        JavaChars cls(env, className);
        checkAssembly(assembly);
        return guarded(callFailure(name.view()), [&] {
            CallArguments call(env, args.values, args.typeNames);
            if (call.ready()) {
                bool found = false;
                jlong made = wrapInto([&](int32_t result) {
                    found = ops::staticInvokeInto(assembly.record(), cls.view(), name.view(), call.slots(), result, -1);
                });
                if (found) return made;
                releaseHandle(made); // no such class: the whole way below fails as it always has
            }
            TypedArguments decode{env, &args.values, &args.typeNames};
            return wrap(ops::invokeStaticNative(assembly.ref(), rt::newString(cls.view()), rt::newString(name.view()),
                                                ops::argumentsFrom(args.values.size(), decode)));
        });
    });
}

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
        HeldHandle holder = holdHolder(env, nHelper);
        HeldHandle assembly(readHandleField(env, jAssembly));
        JavaChars cls(env, className);
        checkAssembly(assembly);
        guarded(callFailure(name.view()), [&] {
            CallArguments call(env, args.values, args.typeNames);
            if (call.ready() &&
                ops::staticInvokeInto(assembly.record(), cls.view(), name.view(), call.slots(), -1, holder.record()))
                return;
            TypedArguments decode{env, &args.values, &args.typeNames};
            ops::invokeStaticGenericNative(assembly.ref(), rt::newString(cls.view()), rt::newString(name.view()),
                                           ops::argumentsFrom(args.values.size(), decode), holder.ref());
        });
    });
}

JNIEXPORT jlong JNICALL Java_org_orvane_net_Object_accessNativeProperty(JNIEnv* env, jobject self,
                                                                       jstring propertyName, jstring targetType) {
    return entryPoint<jlong>(env, [&] {
        requireNonNull(env, propertyName, "propertyName");
        requireNonNull(env, targetType, "targetType");
        JavaChars name(env, propertyName);
        JavaChars type(env, targetType);
        HeldHandle target(readHandleField(env, self));
        return guarded(propertyFailure(u"Failure retrieving property: "sv, name.view()), [&] {
            return wrapInto([&](int32_t result) { ops::propertyInto(target.record(), name.view(), type.view(), result, -1); });
        });
    });
}

JNIEXPORT void JNICALL Java_org_orvane_net_Object_accessGenericNativeProperty(JNIEnv* env, jobject self,
                                                                             jstring propertyName, jobject nHelper) {
    entryPoint<void>(env, [&] {
        requireNonNull(env, propertyName, "propertyName");
        requireNonNull(env, nHelper, "nHelper");
        JavaChars name(env, propertyName);
        HeldHandle target(readHandleField(env, self));
        HeldHandle holder = holdHolder(env, nHelper);
        Compose compose{u"Failure retrieving property: "sv, name.view(), {}, false};
        guarded(compose, [&] { ops::propertyInto(target.record(), name.view(), {}, -1, holder.record()); });
    });
}

JNIEXPORT void JNICALL Java_org_orvane_net_Object_mutateNativeProperty(JNIEnv* env, jobject self,
                                                                      jstring propertyName, jobject jValue,
                                                                      jstring jTypeName) {
    entryPoint<void>(env, [&] {
        requireNonNull(env, propertyName, "propertyName");
        requireNonNull(env, jValue, "jValue");
        requireNonNull(env, jTypeName, "jTypeName");
        JavaChars name(env, propertyName);
        HeldHandle target(readHandleField(env, self));
        TypeName typeName = readTypeName(env, jTypeName, 0);
        guarded(propertyFailure(u"Failure mutating property: "sv, name.view()), [&] {
            CallArguments value(env, jValue, typeName);
            if (value.ready()) {
                ops::mutateInto(target.record(), name.view(), value.slots());
                return;
            }
            rt::Ref decoded = decodeValue(env, typeName, jValue);
            ops::mutateNativeProperty(target.ref(), rt::newString(name.view()), decoded);
        });
    });
}

} // extern "C"
