// The harness's own native methods, built only for the benchmark: a JNI call
// that does nothing, the unit every bridge figure is compared with; and the
// floors under the bridge's calls, each the part of a call that the bridge
// cannot skip without dropping a check: the JNI reads of an entry point's
// arguments, exactly as the bridge makes them, Mono's two thread-state
// transitions around a call, and nativeString's part on Mono.
#include <dlfcn.h>
#include <jni.h>

#include <cstdint>

namespace {

// What the bridge keeps from its first call: java.lang.String, the interned
// type name the arguments use, and the wrapper's field with the class it
// was found in (held weakly, compared on every read).
jclass STRING_CLASS;
jstring INTEGER_NAME;
jweak WRAPPER_CLASS;
jfieldID PLONG_OBJ;

// The reads of a String: its length, then its UTF-16 text into a buffer.
std::size_t readText(JNIEnv* env, jstring s, jchar* out) {
    const jsize n = env->GetStringLength(s);
    env->GetStringRegion(s, 0, n, out);
    return static_cast<std::size_t>(n);
}

// A wrapper's handle: its class matched against the remembered one, then the field.
jlong readHandle(JNIEnv* env, jobject wrapper) {
    jclass cls = env->GetObjectClass(wrapper);
    if (!env->IsSameObject(cls, WRAPPER_CLASS)) return -1;
    return env->GetLongField(wrapper, PLONG_OBJ);
}

using Enter = void* (*)(void**);
using Exit = void (*)(void*, void**);
Enter MONO_ENTER_SAFE;
Exit MONO_EXIT_SAFE;
void* (*MONO_THREAD_INFO)();
void* (*MONO_ROOT_DOMAIN)();
void* (*MONO_STRING_NEW_UTF16)(void*, const jchar*, int32_t);
// The calling thread's MonoThreadInfo, read once, as the bridge keeps it.
__attribute__((tls_model("initial-exec"))) thread_local void* MONO_INFO;

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_empty(JNIEnv*, jclass) {}

// Takes what the floors below compare with, as the bridge does once; the
// calling thread must have used the bridge already (for the Mono floor).
// True when Mono's transitions can be measured in this process.
JNIEXPORT jboolean JNICALL Java_org_orvane_net_bench_EmptyNative_prepare(JNIEnv* env, jclass, jclass wrapper,
                                                                         jstring integerName) {
    STRING_CLASS = static_cast<jclass>(env->NewGlobalRef(env->FindClass("java/lang/String")));
    INTEGER_NAME = static_cast<jstring>(env->NewGlobalRef(integerName));
    WRAPPER_CLASS = env->NewWeakGlobalRef(wrapper);
    PLONG_OBJ = env->GetFieldID(wrapper, "plongObj", "J");
    void* mono = dlopen("libmonosgen-2.0.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (mono == nullptr) return JNI_FALSE;
    MONO_ENTER_SAFE = reinterpret_cast<Enter>(dlsym(mono, "mono_threads_enter_gc_safe_region_unbalanced"));
    MONO_EXIT_SAFE = reinterpret_cast<Exit>(dlsym(mono, "mono_threads_exit_gc_safe_region_unbalanced"));
    MONO_THREAD_INFO = reinterpret_cast<void* (*)()>(dlsym(mono, "mono_thread_info_current_unchecked"));
    MONO_ROOT_DOMAIN = reinterpret_cast<void* (*)()>(dlsym(mono, "mono_get_root_domain"));
    MONO_STRING_NEW_UTF16 =
        reinterpret_cast<void* (*)(void*, const jchar*, int32_t)>(dlsym(mono, "mono_string_new_utf16"));
    if (!MONO_ENTER_SAFE || !MONO_EXIT_SAFE || !MONO_THREAD_INFO || !MONO_ROOT_DOMAIN || !MONO_STRING_NEW_UTF16)
        return JNI_FALSE;
    MONO_INFO = MONO_THREAD_INFO();
    return MONO_INFO ? JNI_TRUE : JNI_FALSE;
}

// invokeNative's reads: both arrays' lengths and elements, each type name
// matched against the interned literal, the method name's text, the
// target's handle, and each value checked to be a String and read.
JNIEXPORT jlong JNICALL Java_org_orvane_net_bench_EmptyNative_invokeReads(JNIEnv* env, jclass, jobject self,
                                                                          jstring name, jobjectArray values,
                                                                          jobjectArray types) {
    jchar text[256];
    jobject v[8];
    const jsize n = env->GetArrayLength(values);
    if (n > 8) return -1;
    for (jsize i = 0; i < n; ++i) v[i] = env->GetObjectArrayElement(values, i);
    const jsize t = env->GetArrayLength(types);
    jlong sum = 0;
    for (jsize i = 0; i < t; ++i) sum += env->IsSameObject(env->GetObjectArrayElement(types, i), INTEGER_NAME);
    std::size_t used = readText(env, name, text);
    sum += readHandle(env, self);
    for (jsize i = 0; i < n; ++i) {
        if (!env->IsInstanceOf(v[i], STRING_CLASS)) return -1;
        if (used + static_cast<std::size_t>(env->GetStringLength(static_cast<jstring>(v[i]))) > 256) return -1;
        used += readText(env, static_cast<jstring>(v[i]), text + used);
    }
    return sum + static_cast<jlong>(used);
}

// createInstanceLib's reads: the class name's text, the assembly's handle,
// both arrays' lengths.
JNIEXPORT jlong JNICALL Java_org_orvane_net_bench_EmptyNative_createReads(JNIEnv* env, jclass, jstring className,
                                                                          jobject assembly, jobjectArray params,
                                                                          jobjectArray types) {
    jchar text[256];
    if (env->GetStringLength(className) > 256) return -1;
    jlong sum = static_cast<jlong>(readText(env, className, text));
    sum += readHandle(env, assembly);
    return sum + env->GetArrayLength(params) + env->GetArrayLength(types);
}

// accessNativeProperty's reads: the property name's and the type name's texts, the target's handle.
JNIEXPORT jlong JNICALL Java_org_orvane_net_bench_EmptyNative_propertyReads(JNIEnv* env, jclass, jobject self,
                                                                            jstring property, jstring type) {
    jchar text[512];
    if (env->GetStringLength(property) > 256 || env->GetStringLength(type) > 256) return -1;
    jlong sum = static_cast<jlong>(readText(env, property, text) + readText(env, type, text + 256));
    return sum + readHandle(env, self);
}

// Mono's two transitions of a call: out of the GC-safe state a JVM thread
// keeps outside calls, and back, as the bridge makes them; only on the
// thread that prepared.
JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_monoTransitions(JNIEnv*, jclass) {
    void* stackdata;
    MONO_EXIT_SAFE(MONO_INFO, &stackdata);
    MONO_INFO = MONO_ENTER_SAFE(&stackdata);
}

// nativeString's part on Mono that no bridge can skip: the text read, the
// two transitions, and the string made by Mono's embedding API (dropped at
// once: nothing roots it, so the next collection takes it).
JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_monoString(JNIEnv* env, jclass, jstring value) {
    jchar text[256];
    if (env->GetStringLength(value) > 256) return;
    const std::size_t n = readText(env, value, text);
    void* stackdata;
    MONO_EXIT_SAFE(MONO_INFO, &stackdata);
    MONO_STRING_NEW_UTF16(MONO_ROOT_DOMAIN(), text, static_cast<int32_t>(n));
    MONO_INFO = MONO_ENTER_SAFE(&stackdata);
}

} // extern "C"
