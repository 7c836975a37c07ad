#include "boundary/arguments.h"

#include <cstdint>
#include <string>

#include "boundary/handle_field.h"
#include "boundary/handles.h"
#include "boundary/java_errors.h"
#include "boundary/text.h"
#include "operations/argument_decoding.h"

namespace bexil::boundary {

namespace {

// The local references a call makes are freed when it returns, not one by
// one (each DeleteLocalRef is a JNI call of its own). JNI guarantees sixteen;
// a call that reads more array elements (each wrapper also has its class
// read) asks for room first. The JVM refuses more than it allows a frame
// (65,536 in HotSpot), without an exception of its own.
void ensureLocalCapacity(JNIEnv* env, std::size_t elements, std::size_t perElement, const char* parameter) {
    if (elements <= 4) return;
    const std::size_t wanted = elements * perElement + 8;
    if (wanted <= INT32_MAX && env->EnsureLocalCapacity(static_cast<jint>(wanted)) == 0) return;
    if (env->ExceptionCheck()) throw JavaPending();
    throw JavaThrow("java/lang/OutOfMemoryError", "bexil: " + std::string(parameter) + " has " +
                                                      std::to_string(elements) + " elements, more than the " +
                                                      std::to_string(wanted) +
                                                      " JNI local references it needs can be reserved");
}

} // namespace

ArrayElements::ArrayElements(JNIEnv* env, jobjectArray array, const char* parameter) {
    const auto n = static_cast<std::size_t>(env->GetArrayLength(array));
    ensureLocalCapacity(env, n, 2, parameter); // the element, and a wrapper's class
    elements_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) elements_.push_back(readElement(env, array, static_cast<jsize>(i), parameter));
}

void extractJStringArray(JNIEnv* env, jobjectArray jarr, const char* parameter, TypeNames& out) {
    const jsize n = env->GetArrayLength(jarr);
    ensureLocalCapacity(env, static_cast<std::size_t>(n), 1, parameter);
    out.reserve(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(readElement(env, jarr, i, parameter));
        out.push_back(readTypeName(env, s, static_cast<std::size_t>(i)));
    }
}

rt::Ref extractJarray(JNIEnv* env, const ArrayElements& wrappers) {
    rt::Ref out = rt::newObjectArray(static_cast<int32_t>(wrappers.size()));
    for (std::size_t i = 0; i < wrappers.size(); ++i) rt::arraySet(out, i, extractObject(env, wrappers[i]));
    return out;
}

rt::Ref decodeValue(JNIEnv* env, const TypeName& type, jobject value) {
    if (type.type == JavaType::Wrapper) return extractObject(env, value);
    // A value that is not a Java string has no text: refuse it rather than
    // read it as one.
    if (!isJavaString(env, value)) {
        rt::raise(rt::newArgumentError(rt::newString(std::u16string(u"a value typed ") +
                                                     std::u16string(type.javaName()) +
                                                     u" must be passed as a java.lang.String")));
    }
    return ops::decodeText(type.type, JavaChars(env, static_cast<jstring>(value)).view());
}

rt::Ref extractParameterArray(JNIEnv* env, const ArrayElements& values, const TypeNames& types) {
    rt::Ref out = rt::newObjectArray(static_cast<int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i >= types.size()) rt::raise(rt::newIndexOutOfRange());
        rt::arraySet(out, i, decodeValue(env, types[i], values[i]));
    }
    return out;
}

CallArguments::CallArguments(JNIEnv* env, const ArrayElements& values, const TypeNames& types)
    : slots_(values.size()), ready_(read(env, values, types)) {}

CallArguments::CallArguments(JNIEnv* env, jobject value, const TypeName& type)
    : slots_(1), ready_(readOne(env, slots_[0], value, type)) {}

bool CallArguments::read(JNIEnv* env, const ArrayElements& values, const TypeNames& types) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i >= types.size()) return false;
        if (!readOne(env, slots_[i], values[i], types[i])) return false;
    }
    return true;
}

bool CallArguments::readOne(JNIEnv* env, ops::ArgumentSlot& slot, jobject value, const TypeName& type) {
    slot.type = static_cast<int32_t>(type.type);
    slot.record = -1;
    if (type.type == JavaType::Wrapper) {
        jlong handle;
        try {
            handle = readHandleField(env, value);
        } catch (const JavaPending&) {
            env->ExceptionClear(); // NoSuchFieldError: raised again in its place
            return false;
        }
        HeldHandle held;
        if (!held.tryHold(handle)) return false;
        slot.record = held.record();
        slot.text = nullptr;
        slot.length = 0;
        held_.push_back(std::move(held));
        return true;
    }
    if (!isJavaString(env, value)) return false;
    std::u16string_view text = texts_.read(env, static_cast<jstring>(value));
    static const char16_t none = 0;
    slot.text = text.empty() ? &none : text.data();
    slot.length = static_cast<int32_t>(text.size());
    return true;
}

} // namespace bexil::boundary
