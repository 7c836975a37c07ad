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
//
// A callback of a primitive shape (a Func<int,int> of an IntUnaryOperator,
// ...) takes a shorter way: one JNI call of the dispatcher's static method
// for that shape with the primitives as they are, no frame, no local frame
// and no boxes; a Java exception stays pending until this describes it.
#include "boundary/java_callbacks.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "boundary/api_frame.h"
#include "boundary/api_payloads.h"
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
jmethodID DESCRIBE = nullptr;

// The primitive shapes of callbacks, in the order of managed code's
// TypedCallbacks: the Java interface a callback's object must implement,
// and the dispatcher's static method that calls it (found at registration).
struct Shape {
    const char* interfaceName;
    const char* method;
    const char* signature;
    char result; // the JNI type letter of the method's result
    jclass iface = nullptr;
    jmethodID dispatch = nullptr;
};

Shape SHAPES[] = {
    {"java/util/function/IntUnaryOperator", "applyInt", "(Ljava/util/function/IntUnaryOperator;I)I", 'I'},
    {"java/util/function/IntBinaryOperator", "applyInt", "(Ljava/util/function/IntBinaryOperator;II)I", 'I'},
    {"java/util/function/LongUnaryOperator", "applyLong", "(Ljava/util/function/LongUnaryOperator;J)J", 'J'},
    {"java/util/function/LongBinaryOperator", "applyLong", "(Ljava/util/function/LongBinaryOperator;JJ)J", 'J'},
    {"java/util/function/DoubleUnaryOperator", "applyDouble", "(Ljava/util/function/DoubleUnaryOperator;D)D", 'D'},
    {"java/util/function/DoubleBinaryOperator", "applyDouble", "(Ljava/util/function/DoubleBinaryOperator;DD)D",
     'D'},
    {"java/util/function/IntPredicate", "test", "(Ljava/util/function/IntPredicate;I)Z", 'Z'},
    {"java/lang/Runnable", "run", "(Ljava/lang/Runnable;)V", 'V'},
};
constexpr int32_t SHAPE_COUNT = static_cast<int32_t>(sizeof(SHAPES) / sizeof(SHAPES[0]));

pthread_key_t DETACH_KEY;
pthread_once_t DETACH_ONCE = PTHREAD_ONCE_INIT;

// Runs when a thread that this attached ends.
void detachExiting(void* vm) {
    if (vm) static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

void makeDetachKey() { pthread_key_create(&DETACH_KEY, &detachExiting); }

// The thread's JNIEnv once known: a plain load (the static TLS model), not
// a __tls_get_addr call, on every call into Java.
__attribute__((tls_model("initial-exec"))) thread_local JNIEnv* ENV = nullptr;

// The thread's JNIEnv, attaching the thread as a daemon the first time
// (a daemon does not keep the JVM from ending). Runs Java code: call it
// inside a HostScope.
JNIEnv* currentEnv() {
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

// A failure into a slot: the description's chars (malloc's), the Java
// exception's global reference (null for one of this side's own).
int32_t failedInto(Slot& r, JNIEnv* env, jthrowable thrown, jstring description, std::u16string_view fallback) {
    int32_t length = 0;
    char16_t* chars = nullptr;
    if (env && description) {
        chars = copyText(env, description, length);
    } else {
        length = static_cast<int32_t>(fallback.size());
        chars = static_cast<char16_t*>(std::malloc(2 * fallback.size() + 2));
        if (chars) std::memcpy(chars, fallback.data(), 2 * fallback.size());
    }
    r.tag = tag::String;
    r.count = chars ? length : 0;
    r.data = reinterpret_cast<int64_t>(chars);
    r.extra = env && thrown ? reinterpret_cast<int64_t>(env->NewGlobalRef(thrown)) : 0;
    return status::Failed;
}

// A failure into a frame's result slot.
int32_t failed(Frame* f, JNIEnv* env, jthrowable thrown, jstring description, std::u16string_view fallback) {
    f->status = status::Failed;
    return failedInto(f->result, env, thrown, description, fallback);
}

// The handles managed code made for the arguments go again when Java never
// got them.
void releaseArgumentHandles(Frame* f, int32_t argCount) {
    Slot* slots = arguments(f);
    for (int32_t i = 0; i < argCount; ++i)
        if (slots[i].tag == tag::HeldObject && slots[i].bits != 0) releaseHandleNatively(slots[i].bits);
}

// A JNI local reference, deleted at the end of its scope: a call into Java
// from a .NET thread has no native method frame whose return would free it,
// and a loop of calls on a Java thread must not pile them up.
class Local {
public:
    Local(JNIEnv* env, jobject ref) noexcept : env_(env), ref_(ref) {}
    ~Local() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
    jobject get() const noexcept { return ref_; }

private:
    JNIEnv* env_;
    jobject ref_;
};

bool hasLongTexts(Frame* f, int32_t argCount) {
    Slot* slots = arguments(f);
    for (int32_t i = 0; i < argCount; ++i)
        if (slots[i].tag == tag::String && slots[i].extra == 1) return true;
    return false;
}

// Texts that did not fit the frame (extra 1, data their chars), as Java
// strings; null with an exception pending when they cannot be made.
jobjectArray longTexts(JNIEnv* env, Frame* f, int32_t argCount) {
    Slot* slots = arguments(f);
    jobjectArray texts;
    {
        Local string(env, env->FindClass("java/lang/String"));
        if (!string.get()) return nullptr;
        texts = env->NewObjectArray(argCount, static_cast<jclass>(string.get()), nullptr);
        if (!texts) return nullptr;
    }
    for (int32_t i = 0; i < argCount; ++i) {
        Slot& s = slots[i];
        if (s.tag != tag::String || s.extra != 1) continue;
        Local text(env, env->NewString(reinterpret_cast<const jchar*>(s.data), s.count));
        if (!text.get()) {
            env->DeleteLocalRef(texts);
            return nullptr;
        }
        env->SetObjectArrayElement(texts, i, text.get());
    }
    return texts;
}

// The frame's view for Java, made once; null with an exception pending when it cannot be.
jobject frameView(JNIEnv* env, Frame* f, void** buffer) {
    auto view = static_cast<jobject>(*buffer);
    if (view) return view;
    Local local(env, env->NewDirectByteBuffer(f, static_cast<jlong>(CALLBACK_FRAME_BYTES)));
    view = local.get() ? env->NewGlobalRef(local.get()) : nullptr;
    *buffer = view;
    return view;
}

// An array result's payload (its elements, a String[]'s packed chars, a
// NetObject[]'s handles, which become their records) copied as an
// argument's is, into memory of malloc's that managed code frees once it has
// made the .NET array. Failed with a Java exception pending, or with the
// error of its own (no memory, an array kind without a copy).
int32_t copyArrayResult(JNIEnv* env, Frame* f, Slot& r, jobject array) {
    void* p = std::malloc(std::max<std::size_t>(8, payloadSize(r)));
    if (!p) return failed(f, env, nullptr, nullptr, u"java.lang.OutOfMemoryError\0bexil: native memory exhausted"sv);
    if (!copyPayloadInto(env, r, array, static_cast<char*>(p))) {
        std::free(p);
        if (env->ExceptionCheck()) return status::Failed;
        return failed(f, env, nullptr, nullptr,
                      u"java.lang.IllegalArgumentException\0bexil: a callback's result of an array kind .NET has no copy for"sv);
    }
    if (r.tag == tag::HeldArray) {
        auto* elements = static_cast<int64_t*>(p);
        for (int32_t e = 0; e < r.count; ++e) elements[e] = ownedRecord(elements[e]);
    }
    return status::Done;
}

// The call itself; a failure with a Java exception still pending is the caller's to take.
int32_t callInJava(JNIEnv* env, jclass dispatcher, jobject target, Frame* f, int32_t argCount, void** buffer) {
    jobject view = frameView(env, f, buffer);
    const bool longs = view && hasLongTexts(f, argCount);
    jobjectArray texts = longs ? longTexts(env, f, argCount) : nullptr;
    if (!view || (longs && !texts)) {
        // Java never got the arguments' handles.
        releaseArgumentHandles(f, argCount);
        return status::Failed;
    }
    Local textsRef(env, texts);
    f->status = status::Done;
    Local r(env, env->CallStaticObjectMethod(dispatcher, DISPATCH, target, view, reinterpret_cast<jlong>(f),
                                             static_cast<jint>(argCount), texts));
    if (env->ExceptionCheck()) return status::Failed;
    if (f->status == status::Failed) {
        // The dispatcher's failure: {the Java exception, its description}.
        auto pair = static_cast<jobjectArray>(r.get());
        Local thrown(env, env->GetObjectArrayElement(pair, 0));
        Local description(env, env->GetObjectArrayElement(pair, 1));
        return failed(f, env, static_cast<jthrowable>(thrown.get()), static_cast<jstring>(description.get()),
                      u"java.lang.Error\0"sv);
    }
    Slot& result = arguments(f)[0];
    if (result.tag == tag::String && r.get() != nullptr) {
        // A text too long for the frame: its copy, which managed code frees (extra 2).
        int32_t length;
        char16_t* chars = copyText(env, static_cast<jstring>(r.get()), length);
        if (!chars) return failed(f, env, nullptr, nullptr, u"java.lang.OutOfMemoryError\0bexil: native memory exhausted"sv);
        result.count = length;
        result.data = reinterpret_cast<int64_t>(chars);
        result.extra = 2;
    } else if (result.tag == tag::HeldObject) {
        result.data = ownedRecord(result.bits);
    } else if (result.tag >= tag::BooleanArray && result.tag <= tag::HeldArray && r.get() != nullptr) {
        return copyArrayResult(env, f, result, r.get());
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
    int32_t status = callInJava(env, dispatcher, static_cast<jobject>(target), f, argCount, buffer);
    if (status != status::Done && env->ExceptionCheck()) {
        // Thrown outside the dispatcher's own catch (no memory for its description, or its frame).
        Local thrown(env, env->ExceptionOccurred());
        env->ExceptionClear();
        status = failed(f, env, static_cast<jthrowable>(thrown.get()), nullptr,
                        u"java.lang.Error\0bexil: the Java callback failed outside its handler"sv);
    }
    return status;
}

// The Java exception pending after a typed call, described by the
// dispatcher as its own failures are, into the slot; its local references go.
int32_t typedFailure(JNIEnv* env, jclass dispatcher, Slot& r) {
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    auto description = static_cast<jstring>(env->CallStaticObjectMethod(dispatcher, DESCRIBE, thrown));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        description = nullptr;
    }
    int32_t status = failedInto(r, env, thrown, description,
                                u"java.lang.Error\0bexil: the Java callback failed and could not be described"sv);
    if (description) env->DeleteLocalRef(description);
    env->DeleteLocalRef(thrown);
    return status;
}

int32_t callTyped(void* method, int32_t shape, const void* args, void* result) noexcept {
    Slot& r = *static_cast<Slot*>(result);
    rt::HostScope host;
    JNIEnv* env = currentEnv();
    jclass dispatcher = DISPATCHER.load(std::memory_order_acquire);
    if (!env || !dispatcher || !method || shape < 0 || shape >= SHAPE_COUNT)
        return failedInto(r, nullptr, nullptr, nullptr,
                          env ? u"java.lang.IllegalStateException\0bexil: no Java method for this callback's shape"sv
                              : u"java.lang.IllegalStateException\0bexil: this thread cannot be attached to the JVM"sv);
    auto m = static_cast<jmethodID>(method);
    auto v = static_cast<const jvalue*>(args);
    switch (SHAPES[shape].result) {
        case 'I': r.bits = env->CallStaticIntMethodA(dispatcher, m, v); break;
        case 'J': r.bits = env->CallStaticLongMethodA(dispatcher, m, v); break;
        case 'D': {
            const jdouble d = env->CallStaticDoubleMethodA(dispatcher, m, v);
            std::memcpy(&r.bits, &d, sizeof d);
            break;
        }
        case 'Z': r.bits = env->CallStaticBooleanMethodA(dispatcher, m, v) ? 1 : 0; break;
        default: env->CallStaticVoidMethodA(dispatcher, m, v); break;
    }
    if (env->ExceptionCheck()) return typedFailure(env, dispatcher, r);
    return status::Done;
}

void* typedMethod(void* target, int32_t shape) noexcept {
    // The acquire makes the shapes written before the dispatcher was published visible.
    if (!target || shape < 0 || shape >= SHAPE_COUNT || !DISPATCHER.load(std::memory_order_acquire) ||
        !SHAPES[shape].dispatch)
        return nullptr;
    rt::HostScope host;
    JNIEnv* env = currentEnv();
    if (!env || !env->IsInstanceOf(static_cast<jobject>(target), SHAPES[shape].iface)) return nullptr;
    return SHAPES[shape].dispatch;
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

void useJavaCallbacks() noexcept {
    rt::setJavaCalls(rt::JavaCalls{&callJava, &callTyped, &typedMethod, &releaseJava, &reserveHandle});
}

namespace {

// Each shape's Java interface and the dispatcher's method for it; a shape
// left without them takes the dispatcher's general way.
void registerShapes(JNIEnv* env, jclass dispatcher) {
    for (Shape& shape : SHAPES) {
        jclass local = env->FindClass(shape.interfaceName);
        jmethodID method = local ? env->GetStaticMethodID(dispatcher, shape.method, shape.signature) : nullptr;
        if (!method) {
            env->ExceptionClear();
            if (local) env->DeleteLocalRef(local);
            continue;
        }
        shape.iface = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        shape.dispatch = shape.iface ? method : nullptr;
    }
}

} // namespace

void registerJavaCallbacks(JNIEnv* env) noexcept {
    jclass local = env->FindClass("org/orvane/net/api/Callbacks");
    if (!local) {
        env->ExceptionClear();
        return;
    }
    DISPATCH = env->GetStaticMethodID(local, "dispatch",
                                      "(Ljava/lang/Object;Ljava/nio/ByteBuffer;JI[Ljava/lang/String;)Ljava/lang/Object;");
    DESCRIBE = DISPATCH ? env->GetStaticMethodID(local, "describe", "(Ljava/lang/Throwable;)Ljava/lang/String;") : nullptr;
    if (!DISPATCH || !DESCRIBE) {
        env->ExceptionClear();
        env->DeleteLocalRef(local);
        return;
    }
    registerShapes(env, local);
    DISPATCHER.store(static_cast<jclass>(env->NewGlobalRef(local)), std::memory_order_release);
    env->DeleteLocalRef(local);
}

} // namespace bexil::boundary
