// A call from .NET into Java. Managed code has laid out the arguments in a
// callback frame of its own (primitives as bits, texts in the frame, other
// objects as new handles); this makes the thread a Java thread when it is
// not one yet (attached as a daemon once, detached when it ends), and calls
// the API's dispatcher with the Java object, a direct buffer over the frame
// (made once per frame) and the texts too long for the frame. All of it
// runs inside a HostScope: on Mono the thread is GC-safe for the whole Java
// call, on CoreCLR the fault dispatcher gives the thread's faults to the
// JVM meanwhile (Java's own NullPointerExceptions, stack banging, safepoint
// polls). The dispatcher writes the result into argument slot 0 (a long
// text as the returned string), or a failure's description and Java
// exception, which this copies into native memory for managed code.
#include "boundary/java_callbacks.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "boundary/api_frame.h"
#include "boundary/handles.h"
#include "boundary/runtime_start.h"
#include "runtime/java_calls.h"
#include "runtime/runtime.h"

namespace bexil::boundary {

namespace {

using namespace api;
using namespace std::literals;

std::atomic<jclass> DISPATCHER{nullptr};
jmethodID DISPATCH = nullptr;

pthread_key_t DETACH_KEY;
pthread_once_t DETACH_ONCE = PTHREAD_ONCE_INIT;

// Runs when a thread that this attached ends.
void detachExiting(void* vm) {
    if (vm) static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

void makeDetachKey() { pthread_key_create(&DETACH_KEY, &detachExiting); }

// The thread's JNIEnv, attaching the thread as a daemon the first time
// (a daemon does not keep the JVM from ending). Runs Java code: call it
// inside a HostScope.
JNIEnv* currentEnv() {
    static thread_local JNIEnv* ENV = nullptr;
    if (ENV) return ENV;
    JavaVM* vm = javaVm();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_OK) return ENV = env;
    JavaVMAttachArgs args{JNI_VERSION_1_8, const_cast<char*>("bexil: .NET thread"), nullptr};
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    pthread_once(&DETACH_ONCE, &makeDetachKey);
    pthread_setspecific(DETACH_KEY, vm);
    return ENV = env;
}

// A text for managed code: its chars in memory of malloc's, which managed
// code frees (Marshal.FreeHGlobal); null for no memory.
char16_t* copyText(JNIEnv* env, jstring s, int32_t& length) {
    length = s ? env->GetStringLength(s) : 0;
    auto* chars = static_cast<char16_t*>(std::malloc(2 * static_cast<std::size_t>(length) + 2));
    if (chars && length > 0) env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(chars));
    return chars;
}

// A failure into the result slot: the description's chars (malloc's), the
// Java exception's global reference (null for one of this side's own).
int32_t failed(Frame* f, JNIEnv* env, jthrowable thrown, jstring description, std::u16string_view fallback) {
    int32_t length = 0;
    char16_t* chars = nullptr;
    if (env && description) {
        chars = copyText(env, description, length);
    } else {
        length = static_cast<int32_t>(fallback.size());
        chars = static_cast<char16_t*>(std::malloc(2 * fallback.size() + 2));
        if (chars) std::memcpy(chars, fallback.data(), 2 * fallback.size());
    }
    f->result.tag = tag::String;
    f->result.count = chars ? length : 0;
    f->result.data = reinterpret_cast<int64_t>(chars);
    f->result.extra = env && thrown ? reinterpret_cast<int64_t>(env->NewGlobalRef(thrown)) : 0;
    f->status = status::Failed;
    return status::Failed;
}

// The handles managed code made for the arguments go again when Java never
// got them.
void releaseArgumentHandles(Frame* f, int32_t argCount) {
    Slot* slots = arguments(f);
    for (int32_t i = 0; i < argCount; ++i)
        if (slots[i].tag == tag::HeldObject && slots[i].bits != 0) releaseHandleNatively(slots[i].bits);
}

// Texts that did not fit the frame (extra 1, data their chars), as Java strings.
jobjectArray longTexts(JNIEnv* env, Frame* f, int32_t argCount) {
    Slot* slots = arguments(f);
    jobjectArray texts = nullptr;
    for (int32_t i = 0; i < argCount; ++i) {
        Slot& s = slots[i];
        if (s.tag != tag::String || s.extra != 1) continue;
        if (!texts) {
            jclass string = env->FindClass("java/lang/String");
            if (!string) return nullptr;
            texts = env->NewObjectArray(argCount, string, nullptr);
            if (!texts) return nullptr;
        }
        jstring text = env->NewString(reinterpret_cast<const jchar*>(s.data), s.count);
        if (!text) return nullptr;
        env->SetObjectArrayElement(texts, i, text);
        env->DeleteLocalRef(text);
    }
    return texts;
}

int32_t callInJava(JNIEnv* env, jclass dispatcher, jobject target, Frame* f, int32_t argCount, void** buffer) {
    auto view = static_cast<jobject>(*buffer);
    if (!view) {
        jobject local = env->NewDirectByteBuffer(f, static_cast<jlong>(CALLBACK_FRAME_BYTES));
        view = local ? env->NewGlobalRef(local) : nullptr;
        if (!view) return status::Failed;
        *buffer = view;
    }
    f->status = status::Done;
    jobjectArray texts = longTexts(env, f, argCount);
    if (env->ExceptionCheck()) return status::Failed;
    jobject r = env->CallStaticObjectMethod(dispatcher, DISPATCH, target, view, reinterpret_cast<jlong>(f),
                                            static_cast<jint>(argCount), texts);
    if (env->ExceptionCheck()) return status::Failed;
    if (f->status == status::Failed) {
        // The dispatcher's failure: {the Java exception, its description}.
        auto pair = static_cast<jobjectArray>(r);
        auto thrown = static_cast<jthrowable>(env->GetObjectArrayElement(pair, 0));
        auto description = static_cast<jstring>(env->GetObjectArrayElement(pair, 1));
        return failed(f, env, thrown, description, u"java.lang.Error\0"sv);
    }
    Slot& result = arguments(f)[0];
    if (result.tag == tag::String && r != nullptr) {
        // A text too long for the frame: its copy, which managed code frees (extra 2).
        int32_t length;
        char16_t* chars = copyText(env, static_cast<jstring>(r), length);
        if (!chars) return failed(f, env, nullptr, nullptr, u"java.lang.OutOfMemoryError\0bexil: native memory exhausted"sv);
        result.count = length;
        result.data = reinterpret_cast<int64_t>(chars);
        result.extra = 2;
    } else if (result.tag == tag::HeldObject) {
        result.data = ownedRecord(result.bits);
    }
    return status::Done;
}

int32_t callJava(void* target, void* frame, int32_t argCount, void** buffer) noexcept {
    auto* f = static_cast<Frame*>(frame);
    rt::HostScope host;
    JNIEnv* env = currentEnv();
    jclass dispatcher = DISPATCHER.load(std::memory_order_acquire);
    if (!env || !dispatcher) {
        releaseArgumentHandles(f, argCount);
        return failed(f, nullptr, nullptr, nullptr,
                      env ? u"java.lang.IllegalStateException\0bexil: the Java API's classes are not loaded"sv
                          : u"java.lang.IllegalStateException\0bexil: this thread cannot be attached to the JVM"sv);
    }
    if (env->PushLocalFrame(32) != 0) {
        env->ExceptionClear();
        releaseArgumentHandles(f, argCount);
        return failed(f, nullptr, nullptr, nullptr, u"java.lang.OutOfMemoryError\0bexil: no JNI local frame"sv);
    }
    int32_t status = callInJava(env, dispatcher, static_cast<jobject>(target), f, argCount, buffer);
    if (env->ExceptionCheck()) {
        // Thrown outside the dispatcher's own catch (no memory for its description, or its frame).
        jthrowable thrown = env->ExceptionOccurred();
        env->ExceptionClear();
        status = failed(f, env, thrown, nullptr, u"java.lang.Error\0bexil: the Java callback failed outside its handler"sv);
    }
    env->PopLocalFrame(nullptr);
    return status;
}

void releaseJava(void* ref) noexcept {
    if (!ref) return;
    rt::HostScope host;
    JNIEnv* env = currentEnv();
    if (env) env->DeleteGlobalRef(static_cast<jobject>(ref));
}

int64_t reserveHandle() noexcept {
    try {
        ReservedHandle reserved;
        const int32_t record = reserved.record();
        const jlong handle = reserved.publish();
        return (static_cast<int64_t>(handle) & 0xFFFFFFFFLL) | (static_cast<int64_t>(record) << 32);
    } catch (...) {
        return 0;
    }
}

} // namespace

void useJavaCallbacks() noexcept { rt::setJavaCalls(rt::JavaCalls{&callJava, &releaseJava, &reserveHandle}); }

void registerJavaCallbacks(JNIEnv* env) noexcept {
    jclass local = env->FindClass("org/orvane/net/api/Callbacks");
    if (!local) {
        env->ExceptionClear();
        return;
    }
    DISPATCH = env->GetStaticMethodID(local, "dispatch",
                                      "(Ljava/lang/Object;Ljava/nio/ByteBuffer;JI[Ljava/lang/String;)Ljava/lang/Object;");
    if (!DISPATCH) {
        env->ExceptionClear();
        env->DeleteLocalRef(local);
        return;
    }
    DISPATCHER.store(static_cast<jclass>(env->NewGlobalRef(local)), std::memory_order_release);
    env->DeleteLocalRef(local);
}

} // namespace bexil::boundary
