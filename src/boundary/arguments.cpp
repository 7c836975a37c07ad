#include "boundary/arguments.h"

#include <atomic>

#include "boundary/handles.h"
#include "boundary/java_errors.h"
#include "boundary/text.h"
#include "operations/argument_decoding.h"

namespace bexil::boundary {

namespace {

bool isJavaString(JNIEnv* env, jobject value) {
    // java.lang.String is a bootstrap class: a global reference stays valid.
    static std::atomic<jclass> stringClass{nullptr};
    jclass cls = stringClass.load(std::memory_order_acquire);
    if (cls == nullptr) {
        jclass local;
        {
            rt::HostScope java; // FindClass runs Java code
            local = env->FindClass("java/lang/String");
        }
        if (local == nullptr) throw JavaPending();
        cls = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        if (cls == nullptr) throw JavaPending();
        jclass expected = nullptr;
        if (!stringClass.compare_exchange_strong(expected, cls)) {
            env->DeleteGlobalRef(cls); // another thread was first
            cls = expected;
        }
    }
    return env->IsInstanceOf(value, cls);
}

} // namespace

std::vector<std::u16string> extractJStringArray(JNIEnv* env, jobjectArray jarr, const char* parameter) {
    const jsize n = env->GetArrayLength(jarr);
    std::vector<std::u16string> out;
    out.reserve(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(readElement(env, jarr, i, parameter));
        out.push_back(javaText(env, s));
        env->DeleteLocalRef(s);
    }
    return out;
}

rt::Ref extractJarray(JNIEnv* env, jobjectArray jarr, const char* parameter) {
    const jsize n = env->GetArrayLength(jarr);
    rt::Ref out = rt::newObjectArray(n);
    for (jsize i = 0; i < n; ++i) {
        jobject element = readElement(env, jarr, i, parameter);
        rt::Ref value = extractObject(env, element);
        env->DeleteLocalRef(element);
        rt::arraySet(out, static_cast<std::size_t>(i), value);
    }
    return out;
}

rt::Ref decodeValue(JNIEnv* env, std::u16string_view javaTypeName, jobject value) {
    if (javaTypeName == ops::WRAPPER_TYPE_NAME) return extractObject(env, value);
    // A value that is not a Java string has no text: refuse it rather than
    // hand a non-string to GetStringUTFChars.
    if (!isJavaString(env, value)) {
        rt::raise(rt::newArgumentError(rt::newString(std::u16string(u"a value typed ") + std::u16string(javaTypeName) +
                                                     u" must be passed as a java.lang.String")));
    }
    return ops::decodeText(javaTypeName, javaText(env, static_cast<jstring>(value)));
}

rt::Ref extractParameterArray(JNIEnv* env, jobjectArray jarr, const char* parameter,
                              const std::vector<std::u16string>& types) {
    const jsize n = env->GetArrayLength(jarr);
    rt::Ref out = rt::newObjectArray(n);
    for (jsize i = 0; i < n; ++i) {
        if (static_cast<std::size_t>(i) >= types.size()) rt::raise(rt::newIndexOutOfRange());
        jobject element = readElement(env, jarr, i, parameter);
        rt::Ref value = decodeValue(env, types[static_cast<std::size_t>(i)], element);
        env->DeleteLocalRef(element);
        rt::arraySet(out, static_cast<std::size_t>(i), value);
    }
    return out;
}

} // namespace bexil::boundary
