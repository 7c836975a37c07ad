#include "boundary/java_errors.h"

#include <string>

#include "boundary/text.h"

namespace bexil::boundary {

void checkPending(JNIEnv* env) {
    if (env->ExceptionCheck()) throw JavaPending();
}

void throwNullPointer(JNIEnv* env, const char* parameter) {
    std::string message = std::string(parameter) + " must not be null";
    throwJava(env, "java/lang/NullPointerException", message.c_str());
    throw JavaPending();
}

jobject readElement(JNIEnv* env, jobjectArray array, jsize i, const char* parameter) {
    jobject element = env->GetObjectArrayElement(array, i);
    checkPending(env);
    if (element == nullptr) {
        std::string name = std::string(parameter) + "[" + std::to_string(i) + "]";
        throwNullPointer(env, name.c_str());
    }
    return element;
}

void requireElementsNonNull(JNIEnv* env, jobjectArray array, const char* parameter) {
    const jsize n = env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) env->DeleteLocalRef(readElement(env, array, i, parameter));
}

void throwJava(JNIEnv* env, const char* className, const char* message) noexcept {
    if (env->ExceptionCheck()) return;
    jclass cls = env->FindClass(className);
    if (cls == nullptr) return; // FindClass left its own error pending
    env->ThrowNew(cls, message);
    env->DeleteLocalRef(cls);
}

void throwNetException(JNIEnv* env, const rt::Ref& exception) noexcept {
    if (env->ExceptionCheck()) return;
    try {
        std::u16string message = rt::exceptionMessage(exception);
        std::u16string netType = rt::toUtf16(rt::typeFullName(rt::getType(exception)));
        jclass cls = env->FindClass("org/orvane/net/NetException");
        if (cls == nullptr) return;
        jmethodID ctor = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;Ljava/lang/String;)V");
        if (ctor == nullptr) return;
        jstring jMessage = toJavaString(env, message);
        if (jMessage == nullptr) return;
        jstring jType = toJavaString(env, netType);
        if (jType == nullptr) return;
        auto ex = static_cast<jthrowable>(env->NewObject(cls, ctor, jMessage, jType));
        if (ex != nullptr) env->Throw(ex);
        env->DeleteLocalRef(ex);
        env->DeleteLocalRef(jType);
        env->DeleteLocalRef(jMessage);
        env->DeleteLocalRef(cls);
    } catch (...) {
        throwJava(env, "java/lang/IllegalStateException", "bexil: a .NET exception could not be translated");
    }
}

} // namespace bexil::boundary
