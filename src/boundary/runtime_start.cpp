#include "boundary/runtime_start.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "boundary/api_channel.h"
#include "boundary/failure_output.h"
#include "boundary/java_callbacks.h"
#include "boundary/java_errors.h"
#include "common/diagnostics.h"
#include "runtime/runtime.h"

namespace bexil::boundary {

namespace {

constexpr const char* UNHANDLED_PROPERTY = "org.orvane.net.unhandledException";
constexpr const char* WORKING_DIRECTORY_PROPERTY = "org.orvane.net.probeWorkingDirectory";
constexpr const char* FAILURE_OUTPUT_PROPERTY = "org.orvane.net.failureOutput";
constexpr const char* DEBUG_PROPERTY = "org.orvane.net.debug";
constexpr const char* SLOW_CALL_PROPERTY = "org.orvane.net.debug.slowCallMillis";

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

// Which of its allowed values a system property holds, the default (the
// first) when it is unset or empty. Any other value is an
// IllegalArgumentException naming the allowed ones.
int choice(JNIEnv* env, const char* property, std::initializer_list<const char*> values) {
    std::string value = systemProperty(env, property);
    if (value.empty()) return 0;
    int i = 0;
    std::string allowed;
    for (const char* v : values) {
        if (value == v) return i;
        allowed += std::string(i == 0 ? "" : i + 1 == static_cast<int>(values.size()) ? " or " : ", ") + "\"" + v + "\"";
        ++i;
    }
    throw JavaThrow("java/lang/IllegalArgumentException",
                    std::string("bexil: ") + property + " must be " + allowed + ", not \"" + value + "\"");
}

// The diagnostics topics the system property names.
unsigned diagnosticTopics(JNIEnv* env) {
    std::string value = systemProperty(env, DEBUG_PROPERTY);
    unsigned topics = 0;
    std::string unknown;
    if (!diag::parseTopics(value, topics, unknown))
        throw JavaThrow("java/lang/IllegalArgumentException",
                        std::string("bexil: ") + DEBUG_PROPERTY + " names the topic \"" + unknown +
                            "\"; the topics are load, resolve, bind, calls, or all");
    return topics;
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
    options.endHostOnUnhandled = choice(env, UNHANDLED_PROPERTY, {"exit", "continue"}) == 0;
    options.probeWorkingDirectory = choice(env, WORKING_DIRECTORY_PROPERTY, {"true", "false"}) == 0;
    const auto output = static_cast<FailureOutput>(choice(env, FAILURE_OUTPUT_PROPERTY, {"stdout", "stderr", "none"}));
    const unsigned topics = diagnosticTopics(env);
    const std::string slow = systemProperty(env, SLOW_CALL_PROPERTY);
    if (!slow.empty()) {
        char* end = nullptr;
        const double millis = std::strtod(slow.c_str(), &end);
        if (end == slow.c_str() || *end != '\0' || !(millis >= 0) || millis > 1e9)
            throw JavaThrow("java/lang/IllegalArgumentException", std::string("bexil: ") + SLOW_CALL_PROPERTY +
                                                                      " must be a number of milliseconds, not \"" +
                                                                      slow + "\"");
        diag::SLOW_CALL_NS.store(static_cast<long long>(millis * 1e6), std::memory_order_relaxed);
    }
    diag::TOPICS.store(topics, std::memory_order_relaxed);
    FAILURE_OUTPUT.store(output, std::memory_order_relaxed);
    options.endHost = &endJvm;
    useJavaCallbacks();
    rt::ensureStarted(options); // a failed start throws; every later call comes here and raises it again
    if (diag::on(diag::Bind)) {
        rt::CallScope call;
        rt::setBindTracing(true);
    }
    // The API's natives, with the runtime running: finding their class may
    // initialise it, and its initialiser makes a call of the natives.
    registerApiChannel(env);
    registerJavaCallbacks(env);
}

} // namespace detail

} // namespace bexil::boundary
