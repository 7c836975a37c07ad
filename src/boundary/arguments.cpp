#include "boundary/arguments.h"

#include <cstdint>
#include <string>

#include "boundary/handle_field.h"
#include "boundary/java_errors.h"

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

const char16_t NO_TEXT = 0; // the text of an empty or unread slot: never a null pointer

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

bool extractObject(JNIEnv* env, jobject wrapper, HeldHandle& held, NativeFailure& failure) {
    jlong handle;
    try {
        handle = readHandleField(env, wrapper);
    } catch (const JavaPending&) {
        failure.javaPending(env); // NoSuchFieldError, raised again in its place
        return false;
    }
    if (held.tryHold(handle)) return true;
    failure.notLive(handle);
    return false;
}

CallArguments::CallArguments(JNIEnv* env, const ArrayElements& values, const TypeNames& types)
    : slots_(values.size()) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i >= types.size()) {
            failure_.shortTypes(); // the first missing entry is needed here
            unreadFrom(i);
            return;
        }
        if (!read(env, slots_[i], values[i], types[i].type, &types[i])) {
            unreadFrom(i);
            return;
        }
    }
}

CallArguments::CallArguments(JNIEnv* env, const ArrayElements& wrappers) : slots_(wrappers.size()) {
    for (std::size_t i = 0; i < wrappers.size(); ++i) {
        if (!read(env, slots_[i], wrappers[i], JavaType::Wrapper, nullptr)) {
            unreadFrom(i);
            return;
        }
    }
}

CallArguments::CallArguments(JNIEnv* env, jobject value, const TypeName& type) : slots_(1) {
    if (!read(env, slots_[0], value, type.type, &type)) unreadFrom(0);
}

bool CallArguments::read(JNIEnv* env, rt::ArgumentSlot& slot, jobject value, JavaType type, const TypeName* name) {
    slot.type = static_cast<int32_t>(type);
    slot.record = rt::shared::HandleZeroRecord;
    slot.unused = 0;
    if (type == JavaType::Wrapper) {
        HeldHandle held;
        if (!extractObject(env, value, held, failure_)) return false;
        slot.record = held.record();
        slot.text = nullptr;
        slot.length = 0;
        held_.push_back(std::move(held));
        return true;
    }
    if (!isJavaString(env, value)) {
        failure_.notAString(name->javaName());
        return false;
    }
    std::u16string_view text = texts_.read(env, static_cast<jstring>(value));
    slot.text = text.empty() ? &NO_TEXT : text.data();
    slot.length = static_cast<int32_t>(text.size());
    return true;
}

void CallArguments::unreadFrom(std::size_t first) {
    for (std::size_t i = first; i < slots_.size(); ++i)
        slots_[i] = rt::ArgumentSlot{&NO_TEXT, 0, static_cast<int32_t>(JavaType::Unread),
                                     rt::shared::HandleZeroRecord, 0};
}

} // namespace bexil::boundary
