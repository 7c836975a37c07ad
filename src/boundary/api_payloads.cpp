#include "boundary/api_payloads.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>

#include "boundary/java_errors.h"

namespace bexil::boundary::api {

namespace {

// The bytes a slot's payload takes in native memory, 8-aligned; 0 for none
// (a text that the Java side wrote into its frame, with no object: bits -1).
std::size_t payloadBytes(const Slot& s) {
    std::size_t element = elementSize(s.tag);
    if (element == 0 || s.tag == tag::Other || s.bits < 0) return 0;
    // A String[] comes packed in one char[] of extra chars.
    std::size_t n = s.tag == tag::StringArray ? static_cast<std::size_t>(s.extra) : static_cast<std::size_t>(s.count);
    return (n * element + 7) & ~std::size_t(7);
}

void copyPayload(JNIEnv* env, Slot& s, jobject from, char* to) {
    const auto n = static_cast<jsize>(s.tag == tag::StringArray ? s.extra : s.count);
    switch (s.tag) {
    case tag::String:
        env->GetStringRegion(static_cast<jstring>(from), 0, n, reinterpret_cast<jchar*>(to));
        break;
    case tag::BooleanArray:
        env->GetBooleanArrayRegion(static_cast<jbooleanArray>(from), 0, n, reinterpret_cast<jboolean*>(to));
        break;
    case tag::ByteArray:
        env->GetByteArrayRegion(static_cast<jbyteArray>(from), 0, n, reinterpret_cast<jbyte*>(to));
        break;
    case tag::CharArray:
    case tag::StringArray:
        env->GetCharArrayRegion(static_cast<jcharArray>(from), 0, n, reinterpret_cast<jchar*>(to));
        break;
    case tag::Int16Array:
        env->GetShortArrayRegion(static_cast<jshortArray>(from), 0, n, reinterpret_cast<jshort*>(to));
        break;
    case tag::Int32Array:
        env->GetIntArrayRegion(static_cast<jintArray>(from), 0, n, reinterpret_cast<jint*>(to));
        break;
    case tag::Int64Array:
    case tag::HeldArray:
        env->GetLongArrayRegion(static_cast<jlongArray>(from), 0, n, reinterpret_cast<jlong*>(to));
        break;
    case tag::SingleArray:
        env->GetFloatArrayRegion(static_cast<jfloatArray>(from), 0, n, reinterpret_cast<jfloat*>(to));
        break;
    case tag::DoubleArray:
        env->GetDoubleArrayRegion(static_cast<jdoubleArray>(from), 0, n, reinterpret_cast<jdouble*>(to));
        break;
    }
    if (env->ExceptionCheck()) throw JavaPending(); // a length that is not the object's
    s.data = reinterpret_cast<int64_t>(to);
}

template <typename Array, typename Element>
jobject newArray(JNIEnv* env, Array (JNIEnv::*make)(jsize),
                 void (JNIEnv::*set)(Array, jsize, jsize, const Element*), jsize n, const char* payload) {
    Array a = (env->*make)(n);
    if (a == nullptr) throw JavaPending(); // OutOfMemoryError pending
    if (n > 0) (env->*set)(a, 0, n, reinterpret_cast<const Element*>(payload));
    return a;
}

} // namespace

void copyArgumentPayloads(JNIEnv* env, Slot* slots, int32_t count, jobjectArray refs, Staging& staging) {
    std::size_t total = 0;
    for (int32_t i = 0; i < count; ++i) total += payloadBytes(slots[i]);
    if (total == 0) return;
    char* to = staging.reserve(total);
    // Each object read is a local reference, freed when the call returns.
    if (count > 12 && env->EnsureLocalCapacity(count + 8) != 0) throw JavaPending();
    for (int32_t i = 0; i < count; ++i) {
        Slot& s = slots[i];
        std::size_t bytes = payloadBytes(s);
        if (bytes == 0) continue;
        jobject from = readElement(env, refs, static_cast<jsize>(s.bits), "refs");
        copyPayload(env, s, from, to);
        to += bytes;
    }
}

jobject resultObject(JNIEnv* env, const Frame& f, const char* payload) {
    const Slot& s = f.result;
    const auto n = static_cast<jsize>(s.count);
    switch (s.tag) {
    case tag::String:
    case tag::Other: {
        if (s.extra == 1) return nullptr; // in the frame's names, for the Java side to read
        static const jchar none = 0;
        jstring text = env->NewString(n > 0 ? reinterpret_cast<const jchar*>(payload) : &none, n);
        if (text == nullptr) throw JavaPending();
        return text;
    }
    case tag::BooleanArray:
        return newArray(env, &JNIEnv::NewBooleanArray, &JNIEnv::SetBooleanArrayRegion, n, payload);
    case tag::ByteArray:
        return newArray(env, &JNIEnv::NewByteArray, &JNIEnv::SetByteArrayRegion, n, payload);
    case tag::CharArray:
        return newArray(env, &JNIEnv::NewCharArray, &JNIEnv::SetCharArrayRegion, n, payload);
    case tag::Int16Array:
        return newArray(env, &JNIEnv::NewShortArray, &JNIEnv::SetShortArrayRegion, n, payload);
    case tag::Int32Array:
        return newArray(env, &JNIEnv::NewIntArray, &JNIEnv::SetIntArrayRegion, n, payload);
    case tag::Int64Array:
        return newArray(env, &JNIEnv::NewLongArray, &JNIEnv::SetLongArrayRegion, n, payload);
    case tag::SingleArray:
        return newArray(env, &JNIEnv::NewFloatArray, &JNIEnv::SetFloatArrayRegion, n, payload);
    case tag::DoubleArray:
        return newArray(env, &JNIEnv::NewDoubleArray, &JNIEnv::SetDoubleArrayRegion, n, payload);
    case tag::StringArray:
        // Each element's length in two chars, then the characters: bytes / 2 chars in all.
        return newArray(env, &JNIEnv::NewCharArray, &JNIEnv::SetCharArrayRegion, static_cast<jsize>(f.bytes / 2),
                        payload);
    default:
        return nullptr;
    }
}

} // namespace bexil::boundary::api

namespace bexil::boundary::api {

namespace {

pthread_key_t spareKey() {
    static pthread_key_t key = [] {
        pthread_key_t k;
        pthread_key_create(&k, [](void* data) { std::free(data); });
        return k;
    }();
    return key;
}

} // namespace

void Staging::keep(char* data, std::size_t capacity) noexcept {
    if (data != pthread_getspecific(spareKey())) pthread_setspecific(spareKey(), data);
    SPARE = {data, capacity};
}

void Staging::discard(char* data) noexcept {
    if (data == nullptr) return;
    if (data == pthread_getspecific(spareKey())) pthread_setspecific(spareKey(), nullptr);
    std::free(data);
}

} // namespace bexil::boundary::api
