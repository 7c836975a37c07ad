// The harness's own native methods, built only for the benchmark: a JNI call
// that does nothing, the unit every bridge figure is compared with; and the
// floors under the bridge's calls. A reads floor is the least JNI work an
// entry point's signature needs with every check kept: each argument array's
// length and each element read once, each type name matched by identity
// against its interned literal, each text's length read once and its code
// units copied (an empty text's not), each value checked to be a String
// once, each wrapper's handle through a field remembered for its exact class
// (its class read and compared: a subclass may declare a "plongObj" of its
// own), and a Java string made for a text result (from native text, as
// the bridge has it). The runtime-entry floor is
// one call of an empty managed method: on CoreCLR an [UnmanagedCallersOnly]
// method through its address; on Mono the method's unmanaged thunk called
// from the GC-safe state a JVM thread keeps outside calls (its wrapper makes
// the two thread-state transitions). Also on Mono: the same call as the
// bridge makes it, the two transitions alone, and nativeString's part.
//
// The floors of a call from .NET into Java: a bare JNI CallIntMethod of a
// Java IntUnaryOperator from native code, on the calling Java thread and on
// a native thread attached as a daemon; and, exported for the benchmark's
// C# assembly to P/Invoke, an empty native function and the same
// CallIntMethod, which .NET reaches through its runtime's own transition
// into native code (on Mono, its GC-safe stretch).
#include <dlfcn.h>
#include <jni.h>
#include <pthread.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

// What the bridge keeps from its first call: java.lang.String, the interned
// type name the arguments use, and the wrapper's field with the class it
// was found in (held weakly, compared on every read).
jclass STRING_CLASS;
jstring INTEGER_NAME;
jweak WRAPPER_CLASS;
jfieldID PLONG_OBJ;
void (*UNMANAGED_ENTRY)();         // CoreCLR
void (*MONO_ENTRY)(void** exception); // Mono: the thunk of Bench.Entry.DoNothing
void (*UNMANAGED_MAKER)(int32_t);             // CoreCLR: an object made into an array slot
void (*MONO_MAKER)(int32_t, void** exception); // Mono: the thunk of Bench.Entry.MakeObject

// The reads of a String: its length, then its UTF-16 text into a buffer of
// room code units (none when it does not fit, which the caller counts as a
// failure).
jlong readText(JNIEnv* env, jstring s, jchar* out, jsize room) {
    const jsize n = env->GetStringLength(s);
    if (n > room) return -1;
    if (n > 0) env->GetStringRegion(s, 0, n, out);
    return n;
}

// A wrapper's handle: its class matched against the remembered one, then the field.
jlong readHandle(JNIEnv* env, jobject wrapper) {
    jclass cls = env->GetObjectClass(wrapper);
    if (!env->IsSameObject(cls, WRAPPER_CLASS)) return -1;
    return env->GetLongField(wrapper, PLONG_OBJ);
}

// Typed arguments: both lengths, every element, each type name by identity,
// each value checked to be a String and read (into text, from used on).
jlong readArguments(JNIEnv* env, jobjectArray values, jobjectArray types, jchar* text, jsize room) {
    jobject v[8];
    const jsize n = env->GetArrayLength(values);
    const jsize t = env->GetArrayLength(types);
    if (n > 8) return -1;
    for (jsize i = 0; i < n; ++i) v[i] = env->GetObjectArrayElement(values, i);
    jlong sum = 0;
    for (jsize i = 0; i < t; ++i) sum += env->IsSameObject(env->GetObjectArrayElement(types, i), INTEGER_NAME);
    jsize used = 0;
    for (jsize i = 0; i < n; ++i) {
        if (!env->IsInstanceOf(v[i], STRING_CLASS)) return -1;
        jlong read = readText(env, static_cast<jstring>(v[i]), text + used, room - used);
        if (read < 0) return -1;
        used += static_cast<jsize>(read);
    }
    return sum + used;
}

using Enter = void* (*)(void**);
using Exit = void (*)(void*, void**);
Enter MONO_ENTER_SAFE;
Exit MONO_EXIT_SAFE;
void* (*MONO_THREAD_INFO)();
void* (*MONO_ROOT_DOMAIN)();
void* (*MONO_STRING_NEW_UTF16)(void*, const jchar*, int32_t);
// The calling thread's MonoThreadInfo, read once, as the bridge keeps it
// (on a thread that has called the bridge: it is attached and GC-safe).
__attribute__((tls_model("initial-exec"))) thread_local void* MONO_INFO;

void* monoInfo() {
    if (MONO_INFO == nullptr) MONO_INFO = MONO_THREAD_INFO();
    return MONO_INFO;
}

// The unmanaged thunk of Bench.Entry.DoNothing in the benchmark's assembly,
// looked up through the embedding API on a thread out of the GC-safe state.
template <typename F>
F lookUp(void* mono, const char* name) {
    return reinterpret_cast<F>(dlsym(mono, name));
}

void* monoEntryThunk(void* mono, const char* fixture, const char* name, int parameters) {
    auto open = lookUp<void* (*)(void*, const char*)>(mono, "mono_domain_assembly_open");
    auto image = lookUp<void* (*)(void*)>(mono, "mono_assembly_get_image");
    auto cls = lookUp<void* (*)(void*, const char*, const char*)>(mono, "mono_class_from_name");
    auto method = lookUp<void* (*)(void*, const char*, int)>(mono, "mono_class_get_method_from_name");
    auto thunk = lookUp<void* (*)(void*)>(mono, "mono_method_get_unmanaged_thunk");
    if (!open || !image || !cls || !method || !thunk) return nullptr;
    void* stackdata;
    MONO_EXIT_SAFE(monoInfo(), &stackdata);
    void* found = nullptr;
    if (void* a = open(MONO_ROOT_DOMAIN(), fixture))
        if (void* k = cls(image(a), "Bench", "Entry"))
            if (void* m = method(k, name, parameters)) found = thunk(m);
    MONO_INFO = MONO_ENTER_SAFE(&stackdata);
    return found;
}

// The IntUnaryOperator the callback floors call, and its method.
JavaVM* VM;
jobject OPERATOR;
jmethodID APPLY_AS_INT;

// The calling thread's JNIEnv, attaching it as a daemon the first time (a
// .NET thread of its own); detached when the thread ends.
__attribute__((tls_model("initial-exec"))) thread_local JNIEnv* ENV;
pthread_key_t DETACH_KEY;
pthread_once_t DETACH_ONCE = PTHREAD_ONCE_INIT;

void detach(void*) { VM->DetachCurrentThread(); }
void makeDetachKey() { pthread_key_create(&DETACH_KEY, &detach); }

JNIEnv* env() {
    if (ENV) return ENV;
    JNIEnv* e = nullptr;
    if (VM->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8) != JNI_OK) {
        JavaVMAttachArgs args{JNI_VERSION_1_8, const_cast<char*>("bench: native thread"), nullptr};
        if (VM->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), &args) != JNI_OK) return nullptr;
        pthread_once(&DETACH_ONCE, &makeDetachKey);
        pthread_setspecific(DETACH_KEY, VM);
    }
    return ENV = e;
}

jlong callInts(JNIEnv* e, jint n) {
    jlong sum = 0;
    for (jint i = 0; i < n; ++i) sum += e->CallIntMethod(OPERATOR, APPLY_AS_INT, i);
    return sum;
}

} // namespace

extern "C" {

// For the benchmark's C# assembly (P/Invoke): an empty function, and one
// CallIntMethod of the operator on the calling thread.
__attribute__((visibility("default"))) void bexil_bench_empty() {}

__attribute__((visibility("default"))) int32_t bexil_bench_call_int(int32_t x) {
    JNIEnv* e = env();
    return e ? e->CallIntMethod(OPERATOR, APPLY_AS_INT, x) : 0;
}

// Remembers the operator that the callback floors call.
JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_prepareCallback(JNIEnv* e, jclass, jobject op) {
    e->GetJavaVM(&VM);
    OPERATOR = e->NewGlobalRef(op);
    jclass c = e->FindClass("java/util/function/IntUnaryOperator");
    APPLY_AS_INT = e->GetMethodID(c, "applyAsInt", "(I)I");
}

// n calls of the operator from native code on the calling Java thread.
JNIEXPORT jlong JNICALL Java_org_orvane_net_bench_EmptyNative_callInts(JNIEnv* e, jclass, jint n) {
    return callInts(e, n);
}

// n calls of the operator on a native thread of its own, attached as a
// daemon before the calls and detached after: answers the ns per call of
// the calls alone.
JNIEXPORT jdouble JNICALL Java_org_orvane_net_bench_EmptyNative_callIntsOnThread(JNIEnv*, jclass, jint n) {
    double ns = 0;
    std::thread t([n, &ns] {
        JNIEnv* e = nullptr;
        JavaVMAttachArgs args{JNI_VERSION_1_8, const_cast<char*>("bench: native thread"), nullptr};
        if (VM->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), &args) != JNI_OK) return;
        callInts(e, 1000);
        auto start = std::chrono::steady_clock::now();
        callInts(e, n);
        ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / n;
        VM->DetachCurrentThread();
    });
    t.join();
    return ns;
}

JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_empty(JNIEnv*, jclass) {}

// Takes what the floors below compare with, as the bridge does once, and
// the empty managed method: the [UnmanagedCallersOnly] method at entry on
// CoreCLR, or on Mono the thunk of Bench.Entry.DoNothing of the assembly at
// fixture. The calling thread must have used the bridge already (for the
// Mono floors). True when the bridge runs on Mono in this process.
JNIEXPORT jboolean JNICALL Java_org_orvane_net_bench_EmptyNative_prepare(JNIEnv* env, jclass, jclass wrapper,
                                                                         jstring integerName, jlong entry,
                                                                         jstring fixture) {
    STRING_CLASS = static_cast<jclass>(env->NewGlobalRef(env->FindClass("java/lang/String")));
    INTEGER_NAME = static_cast<jstring>(env->NewGlobalRef(integerName));
    WRAPPER_CLASS = env->NewWeakGlobalRef(wrapper);
    PLONG_OBJ = env->GetFieldID(wrapper, "plongObj", "J");
    UNMANAGED_ENTRY = reinterpret_cast<void (*)()>(static_cast<std::intptr_t>(entry));
    void* mono = dlopen("libmonosgen-2.0.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (mono == nullptr) return JNI_FALSE;
    MONO_ENTER_SAFE = lookUp<Enter>(mono, "mono_threads_enter_gc_safe_region_unbalanced");
    MONO_EXIT_SAFE = lookUp<Exit>(mono, "mono_threads_exit_gc_safe_region_unbalanced");
    MONO_THREAD_INFO = lookUp<void* (*)()>(mono, "mono_thread_info_current_unchecked");
    MONO_ROOT_DOMAIN = lookUp<void* (*)()>(mono, "mono_get_root_domain");
    MONO_STRING_NEW_UTF16 = lookUp<void* (*)(void*, const jchar*, int32_t)>(mono, "mono_string_new_utf16");
    if (!MONO_ENTER_SAFE || !MONO_EXIT_SAFE || !MONO_THREAD_INFO || !MONO_ROOT_DOMAIN || !MONO_STRING_NEW_UTF16 ||
        !monoInfo())
        return JNI_FALSE;
    const char* path = env->GetStringUTFChars(fixture, nullptr);
    MONO_ENTRY = reinterpret_cast<void (*)(void**)>(monoEntryThunk(mono, path, "DoNothing", 0));
    MONO_MAKER = reinterpret_cast<void (*)(int32_t, void**)>(monoEntryThunk(mono, path, "MakeObject", 1));
    env->ReleaseStringUTFChars(fixture, path);
    return MONO_ENTRY && MONO_MAKER ? JNI_TRUE : JNI_FALSE;
}

// On CoreCLR, the [UnmanagedCallersOnly] method that makes an object (Mono's
// is found by prepare).
JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_prepareMaker(JNIEnv*, jclass, jlong maker) {
    UNMANAGED_MAKER = reinterpret_cast<void (*)(int32_t)>(static_cast<std::intptr_t>(maker));
}

// The runtime entry of a call that makes an object: the empty entry's
// crossing, and a new object stored into an array slot.
JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_runtimeEntryMaking(JNIEnv*, jclass, jint slot) {
    if (UNMANAGED_MAKER) {
        UNMANAGED_MAKER(slot);
        return;
    }
    void* exception = nullptr;
    MONO_MAKER(slot, &exception); // from the GC-safe state, as the empty entry
}

// The runtime-entry floor: one call of the empty managed method. On Mono
// it is made from the GC-safe state a JVM thread keeps between calls: the
// thunk's own wrapper makes the two transitions, which costs less than the
// bridge's two made around a thunk called GC-unsafe (monoEntryAsBridge).
JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_runtimeEntry(JNIEnv*, jclass) {
    if (UNMANAGED_ENTRY) {
        UNMANAGED_ENTRY();
        return;
    }
    void* exception = nullptr;
    MONO_ENTRY(&exception);
}

// Mono: the empty managed call as the bridge makes it, the two transitions
// made around a thunk called in the GC-unsafe state.
JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_monoEntryAsBridge(JNIEnv*, jclass) {
    void* stackdata;
    void* exception = nullptr;
    MONO_EXIT_SAFE(monoInfo(), &stackdata);
    MONO_ENTRY(&exception);
    MONO_INFO = MONO_ENTER_SAFE(&stackdata);
}

// invokeNative's reads: the typed arguments, the method name's text, the target's handle.
JNIEXPORT jlong JNICALL Java_org_orvane_net_bench_EmptyNative_invokeReads(JNIEnv* env, jclass, jobject self,
                                                                          jstring name, jobjectArray values,
                                                                          jobjectArray types) {
    jchar text[512];
    jlong sum = readArguments(env, values, types, text, 256);
    return sum + readText(env, name, text + 256, 256) + readHandle(env, self);
}

// invokeGenericNative's reads: invokeNative's and the holder's handle.
JNIEXPORT jlong JNICALL Java_org_orvane_net_bench_EmptyNative_genericReads(JNIEnv* env, jclass, jobject self,
                                                                           jstring name, jobjectArray values,
                                                                           jobjectArray types, jobject holder) {
    jchar text[512];
    jlong sum = readArguments(env, values, types, text, 256);
    return sum + readText(env, name, text + 256, 256) + readHandle(env, self) + readHandle(env, holder);
}

// invokeStaticNative's reads: the typed arguments, the method and class
// names' texts, the assembly's handle.
JNIEXPORT jlong JNICALL Java_org_orvane_net_bench_EmptyNative_staticReads(JNIEnv* env, jclass, jobject assembly,
                                                                          jstring className, jstring name,
                                                                          jobjectArray values, jobjectArray types) {
    jchar text[768];
    jlong sum = readArguments(env, values, types, text, 256);
    return sum + readText(env, name, text + 256, 256) + readHandle(env, assembly) +
           readText(env, className, text + 512, 256);
}

// createInstanceLib's reads: the class name's text, the assembly's handle,
// both arrays' lengths (empty here).
JNIEXPORT jlong JNICALL Java_org_orvane_net_bench_EmptyNative_createReads(JNIEnv* env, jclass, jstring className,
                                                                          jobject assembly, jobjectArray params,
                                                                          jobjectArray types) {
    jchar text[256];
    jlong sum = readText(env, className, text, 256) + readHandle(env, assembly);
    return sum + env->GetArrayLength(params) + env->GetArrayLength(types);
}

// accessNativeProperty's reads: the property name's text, the type name's
// length (its text is empty here), the target's handle.
JNIEXPORT jlong JNICALL Java_org_orvane_net_bench_EmptyNative_propertyReads(JNIEnv* env, jclass, jobject self,
                                                                            jstring property, jstring type) {
    jchar text[512];
    return readText(env, property, text, 256) + readText(env, type, text + 256, 256) + readHandle(env, self);
}

// accessGenericNativeProperty's reads: the property name's text, the target's and the holder's handles.
JNIEXPORT jlong JNICALL Java_org_orvane_net_bench_EmptyNative_genericPropertyReads(JNIEnv* env, jclass, jobject self,
                                                                                   jstring property, jobject holder) {
    jchar text[256];
    return readText(env, property, text, 256) + readHandle(env, self) + readHandle(env, holder);
}

// mutateNativeProperty's reads: the property name's text, the target's
// handle, the type name by identity, the value checked to be a String and read.
JNIEXPORT jlong JNICALL Java_org_orvane_net_bench_EmptyNative_mutateReads(JNIEnv* env, jclass, jobject self,
                                                                          jstring property, jobject value,
                                                                          jstring type) {
    jchar text[512];
    jlong sum = readText(env, property, text, 256) + readHandle(env, self) + env->IsSameObject(type, INTEGER_NAME);
    if (!env->IsInstanceOf(value, STRING_CLASS)) return -1;
    return sum + readText(env, static_cast<jstring>(value), text + 256, 256);
}

// The text invokeForString's floor answers with, copied once: the bridge
// has its result's text from the runtime, not from Java.
jchar RESULT_TEXT[256];
jsize RESULT_LENGTH = -1;

JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_rememberResult(JNIEnv* env, jclass, jstring result) {
    RESULT_LENGTH = static_cast<jsize>(readText(env, result, RESULT_TEXT, 256));
}

// invokeForString's reads and result: the method name's text, the target's
// handle, and a Java string of the result's text (remembered above).
JNIEXPORT jstring JNICALL Java_org_orvane_net_bench_EmptyNative_stringCallReads(JNIEnv* env, jclass, jobject self,
                                                                                jstring name) {
    jchar text[256];
    jlong n = readText(env, name, text, 256) + readHandle(env, self);
    if (n < 0 || RESULT_LENGTH < 0) return nullptr;
    return env->NewString(RESULT_TEXT, RESULT_LENGTH);
}

// nativeString's reads: its text.
JNIEXPORT jlong JNICALL Java_org_orvane_net_bench_EmptyNative_textReads(JNIEnv* env, jclass, jstring value) {
    jchar text[256];
    return readText(env, value, text, 256);
}

// Mono's two transitions of a call: out of the GC-safe state a JVM thread
// keeps outside calls, and back, as the bridge makes them.
JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_monoTransitions(JNIEnv*, jclass) {
    void* stackdata;
    MONO_EXIT_SAFE(monoInfo(), &stackdata);
    MONO_INFO = MONO_ENTER_SAFE(&stackdata);
}

// nativeString's part on Mono that no bridge can skip: the text read, the
// two transitions, and the string made by Mono's embedding API (dropped at
// once: nothing roots it, so the next collection takes it).
JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_monoString(JNIEnv* env, jclass, jstring value) {
    jchar text[256];
    const jlong n = readText(env, value, text, 256);
    if (n < 0) return;
    void* stackdata;
    MONO_EXIT_SAFE(monoInfo(), &stackdata);
    MONO_STRING_NEW_UTF16(MONO_ROOT_DOMAIN(), text, static_cast<int32_t>(n));
    MONO_INFO = MONO_ENTER_SAFE(&stackdata);
}

} // extern "C"
