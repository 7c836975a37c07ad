/*
 * Turns failures met in native code into pending Java exceptions in two stages. A JavaThrow first
 * travels as a C++ exception carrying only plain texts or a kept reference, and raise later makes
 * or rethrows the Java exception through JNI. An exception that is already pending wins over the
 * new one.
 */
#include "boundary/java_errors.h"

#include <string>

#include "boundary/text.h"

namespace bexil::boundary {

void throwNullPointer(JNIEnv*, const char* parameter) {
    throw JavaThrow("java/lang/NullPointerException", std::string(parameter) + " must not be null");
}

jobject readElement(JNIEnv* env, jobjectArray array, jsize i, const char* parameter) {
    // An array's length never changes: an index below it raises nothing.
    jobject element = env->GetObjectArrayElement(array, i);
    if (element == nullptr) {
        std::string name = std::string(parameter) + "[" + std::to_string(i) + "]";
        // The message is built from name before the throw unwinds this scope, so passing its
        // buffer is fine.
        throwNullPointer(env, name.c_str());
    }
    return element;
}

void throwJava(JNIEnv* env, const char* className, const char* message) noexcept {
    // JNI forbids FindClass and ThrowNew while an exception is pending.
    if (env->ExceptionCheck()) return;
    jclass cls = env->FindClass(className);
    if (cls == nullptr) return; // FindClass left its own error pending
    env->ThrowNew(cls, message);
    env->DeleteLocalRef(cls);
}

JavaThrow JavaThrow::net(const rt::Ref& exception) {
    JavaThrow t;
    t.net_ = true;
    t.netMessage_ = rt::toUtf16(rt::exceptionMessage(exception));
    t.netType_ = rt::toUtf16(rt::typeFullName(rt::getType(exception)));
    return t;
}

JavaThrow JavaThrow::again(jthrowable kept) {
    JavaThrow t;
    // Only the local reference is stored, so raise must run on the same thread before the native
    // method returns.
    t.kept_ = kept;
    return t;
}

void JavaThrow::raise(JNIEnv* env) const noexcept {
    if (empty() || env->ExceptionCheck()) return;
    if (kept_ != nullptr) {
        env->Throw(kept_);
        return;
    }
    if (!net_) {
        if (className_) throwJava(env, className_, message_.c_str());
        return;
    }
    // An exception escaping this noexcept method would end the process. The early returns leave
    // the lookup's own error pending instead of a NetException.
    try {
        jclass cls = env->FindClass("org/orvane/net/NetException");
        if (cls == nullptr) return;
        jmethodID ctor = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;Ljava/lang/String;)V");
        if (ctor == nullptr) return;
        jstring jMessage = toJavaString(env, netMessage_);
        jstring jType = toJavaString(env, netType_);
        auto ex = static_cast<jthrowable>(env->NewObject(cls, ctor, jMessage, jType));
        if (ex != nullptr) env->Throw(ex);
        env->DeleteLocalRef(ex);
        env->DeleteLocalRef(jType);
        env->DeleteLocalRef(jMessage);
        env->DeleteLocalRef(cls);
    } catch (...) {
        // toJavaString left an OutOfMemoryError pending.
    }
}

} // namespace bexil::boundary
