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

// The JNI functions of one kind of primitive Java array.
template <typename A, typename E>
struct PrimitiveArray {
    using Array = A;
    using Element = E;
    A (JNIEnv::*make)(jsize);
    void (JNIEnv::*get)(A, jsize, jsize, E*);
    void (JNIEnv::*set)(A, jsize, jsize, const E*);
};

// Calls f with the functions of the Java array that carries a tag's
// elements (a String[] packed into a char[], held elements as their
// handles in a long[]); false for a tag without one.
template <typename F>
bool withJavaArray(int32_t t, F&& f) {
    switch (t) {
    case tag::BooleanArray:
        f(PrimitiveArray<jbooleanArray, jboolean>{&JNIEnv::NewBooleanArray, &JNIEnv::GetBooleanArrayRegion,
                                                  &JNIEnv::SetBooleanArrayRegion});
        return true;
    case tag::ByteArray:
        f(PrimitiveArray<jbyteArray, jbyte>{&JNIEnv::NewByteArray, &JNIEnv::GetByteArrayRegion,
                                            &JNIEnv::SetByteArrayRegion});
        return true;
    case tag::CharArray:
    case tag::StringArray:
        f(PrimitiveArray<jcharArray, jchar>{&JNIEnv::NewCharArray, &JNIEnv::GetCharArrayRegion,
                                            &JNIEnv::SetCharArrayRegion});
        return true;
    case tag::Int16Array:
        f(PrimitiveArray<jshortArray, jshort>{&JNIEnv::NewShortArray, &JNIEnv::GetShortArrayRegion,
                                              &JNIEnv::SetShortArrayRegion});
        return true;
    case tag::Int32Array:
        f(PrimitiveArray<jintArray, jint>{&JNIEnv::NewIntArray, &JNIEnv::GetIntArrayRegion, &JNIEnv::SetIntArrayRegion});
        return true;
    case tag::Int64Array:
    case tag::HeldArray:
        f(PrimitiveArray<jlongArray, jlong>{&JNIEnv::NewLongArray, &JNIEnv::GetLongArrayRegion,
                                            &JNIEnv::SetLongArrayRegion});
        return true;
    case tag::SingleArray:
        f(PrimitiveArray<jfloatArray, jfloat>{&JNIEnv::NewFloatArray, &JNIEnv::GetFloatArrayRegion,
                                              &JNIEnv::SetFloatArrayRegion});
        return true;
    case tag::DoubleArray:
        f(PrimitiveArray<jdoubleArray, jdouble>{&JNIEnv::NewDoubleArray, &JNIEnv::GetDoubleArrayRegion,
                                                &JNIEnv::SetDoubleArrayRegion});
        return true;
    default:
        return false;
    }
}

bool isDirect(const Slot& s) {
    switch (s.tag) {
    case tag::BooleanArray:
    case tag::CharArray:
    case tag::ByteArray:
    case tag::Int16Array:
    case tag::Int32Array:
    case tag::Int64Array:
    case tag::SingleArray:
    case tag::DoubleArray:
        return s.bits >= 0 && static_cast<std::size_t>(s.count) * elementSize(s.tag) >= DIRECT_BYTES;
    default:
        return false;
    }
}

void copyPayload(JNIEnv* env, Slot& s, jobject from, char* to) {
    const auto n = static_cast<jsize>(s.tag == tag::StringArray ? s.extra : s.count);
    if (s.tag == tag::String) {
        env->GetStringRegion(static_cast<jstring>(from), 0, n, reinterpret_cast<jchar*>(to));
    } else {
        withJavaArray(s.tag, [&](auto java) {
            using Java = decltype(java);
            (env->*java.get)(static_cast<typename Java::Array>(from), 0, n,
                             reinterpret_cast<typename Java::Element*>(to));
        });
    }
    if (env->ExceptionCheck()) throw JavaPending(); // a length that is not the object's
    s.data = reinterpret_cast<int64_t>(to);
}

} // namespace

std::size_t payloadSize(const Slot& s) {
    return payloadBytes(s);
}

bool copyPayloadInto(JNIEnv* env, Slot& s, jobject from, char* to) noexcept {
    if (s.tag != tag::String && !withJavaArray(s.tag, [](auto) {})) return false;
    try {
        copyPayload(env, s, from, to);
        return true;
    } catch (const JavaPending&) {
        return false;
    }
}

void copyArgumentPayloads(JNIEnv* env, Slot* slots, int32_t count, jobjectArray refs, Staging& staging,
                          DirectArrays& direct) {
    std::size_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        Slot& s = slots[i];
        if (s.tag == tag::Callback) {
            // A Java object that .NET will call: a global reference that managed code owns from here on.
            jobject from = readElement(env, refs, static_cast<jsize>(s.bits), "refs");
            s.data = reinterpret_cast<int64_t>(env->NewGlobalRef(from));
            env->DeleteLocalRef(from);
            if (s.data == 0) throw JavaPending();
        } else if (isDirect(s)) {
            s.extra = -1;
            direct.push_back({&s, static_cast<jsize>(s.bits)});
        } else {
            total += payloadBytes(s);
        }
    }
    if (total == 0) return;
    char* to = staging.reserve(total);
    // Each object read is a local reference, freed when the call returns.
    if (count > 12 && env->EnsureLocalCapacity(count + 8) != 0) throw JavaPending();
    for (int32_t i = 0; i < count; ++i) {
        Slot& s = slots[i];
        std::size_t bytes = s.extra == -1 && isDirect(s) ? 0 : payloadBytes(s);
        if (bytes == 0) continue;
        jobject from = readElement(env, refs, static_cast<jsize>(s.bits), "refs");
        copyPayload(env, s, from, to);
        to += bytes;
    }
}

void copyDirectArrays(JNIEnv* env, jobjectArray refs, const DirectArrays& direct) {
    for (std::size_t i = 0; i < direct.size(); ++i) {
        Slot& s = *direct[i].slot;
        jobject from = readElement(env, refs, direct[i].ref, "refs");
        const auto n = static_cast<jsize>(s.count);
        withJavaArray(s.tag, [&](auto java) {
            using Java = decltype(java);
            (env->*java.get)(static_cast<typename Java::Array>(from), 0, n,
                             reinterpret_cast<typename Java::Element*>(s.data));
        });
        if (env->ExceptionCheck()) throw JavaPending(); // a length that is not the object's
        env->DeleteLocalRef(from);
    }
}

jobject resultObject(JNIEnv* env, const Frame& f, const char* payload) {
    const Slot& s = f.result;
    if (s.tag == tag::String || s.tag == tag::Other) {
        if (s.extra == 1) return nullptr; // in the frame's names, for the Java side to read
        static const jchar none = 0;
        const auto n = static_cast<jsize>(s.count);
        jstring text = env->NewString(n > 0 ? reinterpret_cast<const jchar*>(payload) : &none, n);
        if (text == nullptr) throw JavaPending();
        return text;
    }
    // A String[] comes as each element's length in two chars, then the characters: bytes / 2 chars in all.
    const auto n = static_cast<jsize>(s.tag == tag::StringArray ? f.bytes / 2 : s.count);
    jobject made = nullptr;
    withJavaArray(s.tag, [&](auto java) {
        using Java = decltype(java);
        typename Java::Array a = (env->*java.make)(n);
        if (a == nullptr) throw JavaPending(); // OutOfMemoryError pending
        if (n > 0) (env->*java.set)(a, 0, n, reinterpret_cast<const typename Java::Element*>(payload));
        made = a;
    });
    return made;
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
    if (data != SPARE.keyed) {
        pthread_setspecific(spareKey(), data);
        SPARE.keyed = data;
    }
    SPARE.data = data;
    SPARE.capacity = capacity;
}

void Staging::discard(char* data) noexcept {
    if (data == nullptr) return;
    if (data == SPARE.keyed) {
        pthread_setspecific(spareKey(), nullptr);
        SPARE.keyed = nullptr;
    }
    std::free(data);
}

} // namespace bexil::boundary::api
