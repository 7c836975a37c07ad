#include "boundary/runtime_start.h"

#include <unistd.h>

#include <atomic>
#include <string>

#include "boundary/api_channel.h"
#include "boundary/java_callbacks.h"
#include "boundary/java_errors.h"
#include "runtime/runtime.h"

namespace bexil::boundary {

namespace {

constexpr const char* UNHANDLED_PROPERTY = "org.orvane.net.unhandledException";

std::atomic<JavaVM*> JVM{nullptr};

// The system property's value, or "" when it is unset or cannot be read.
std::string systemProperty(JNIEnv* env, const char* name) {
    std::string value;
    jclass system = env->FindClass("java/lang/System");
    if (system == nullptr) return value;
    jmethodID get = env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    jstring key = get ? env->NewStringUTF(name) : nullptr;
    auto result = key ? static_cast<jstring>(env->CallStaticObjectMethod(system, get, key)) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear(); // a security manager may refuse: keep the default
    } else if (result != nullptr) {
        const char* chars = env->GetStringUTFChars(result, nullptr);
        if (chars) {
            value = chars;
            env->ReleaseStringUTFChars(result, chars);
        }
    }
    env->DeleteLocalRef(result);
    env->DeleteLocalRef(key);
    env->DeleteLocalRef(system);
    return value;
}

// Ends the JVM from a thread of the runtime: attached as a daemon, it calls
// System.exit, which runs the shutdown hooks and never returns; should exit
// be refused, Runtime.halt, then _exit.
void endJvm(int status) {
    JNIEnv* env = nullptr;
    JavaVM* jvm = JVM.load();
    JavaVMAttachArgs args{JNI_VERSION_1_8, const_cast<char*>("bexil: unhandled .NET exception"), nullptr};
    if (jvm && jvm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) == JNI_OK) {
        jclass system = env->FindClass("java/lang/System");
        jmethodID exit = system ? env->GetStaticMethodID(system, "exit", "(I)V") : nullptr;
        if (exit) env->CallStaticVoidMethod(system, exit, static_cast<jint>(status));
        if (env->ExceptionCheck()) env->ExceptionDescribe();
        jclass runtime = env->FindClass("java/lang/Runtime");
        jmethodID get = runtime ? env->GetStaticMethodID(runtime, "getRuntime", "()Ljava/lang/Runtime;") : nullptr;
        jobject rt = get ? env->CallStaticObjectMethod(runtime, get) : nullptr;
        jmethodID halt = rt ? env->GetMethodID(runtime, "halt", "(I)V") : nullptr;
        if (halt) env->CallVoidMethod(rt, halt, static_cast<jint>(status));
    }
    _exit(status);
}

} // namespace

JavaVM* javaVm() noexcept { return JVM.load(); }

namespace detail {

void startRuntimeOnce(JNIEnv* env) {
    JavaVM* jvm = nullptr;
    if (env->GetJavaVM(&jvm) == JNI_OK) JVM.store(jvm);
    rt::StartOptions options;
    std::string policy = systemProperty(env, UNHANDLED_PROPERTY);
    if (policy == "continue") {
        options.endHostOnUnhandled = false;
    } else if (!policy.empty() && policy != "exit") {
        throw JavaThrow("java/lang/IllegalArgumentException",
                        std::string("bexil: ") + UNHANDLED_PROPERTY + " must be \"exit\" or \"continue\", not \"" +
                            policy + "\"");
    }
    options.endHost = &endJvm;
    useJavaCallbacks();
    rt::ensureStarted(options); // a failed start throws; every later call comes here and raises it again
    // The API's natives, with the runtime running: finding their class may
    // initialise it, and its initialiser makes a call of the natives.
    registerApiChannel(env);
    registerJavaCallbacks(env);
}

} // namespace detail

} // namespace bexil::boundary
