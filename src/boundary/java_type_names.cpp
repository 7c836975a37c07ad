#include "boundary/java_type_names.h"

#include <atomic>
#include <mutex>

#include "boundary/java_errors.h"
#include "boundary/text.h"
#include "runtime/runtime.h"

namespace bexil::boundary {

namespace {

constexpr std::size_t NAMES = rt::JAVA_TYPE_ROW_COUNT + 1; // the rows, then the wrapper type name
static_assert(static_cast<std::size_t>(JavaType::Wrapper) == rt::JAVA_TYPE_ROW_COUNT, "the wrapper follows the rows");

// Global references to java.lang.String and to the interned instance of each
// name, made once; a bootstrap class and interned strings stay valid.
struct Literals {
    jclass stringClass;
    std::array<jstring, NAMES> names;
};

std::atomic<const Literals*> LITERALS{nullptr};
std::mutex LITERALS_MADE;

std::u16string_view nameAt(std::size_t i) { return TypeResolver::javaName(static_cast<JavaType>(i)); }

jobject global(JNIEnv* env, jobject local) {
    if (local == nullptr) throw JavaPending();
    jobject g = env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    if (g == nullptr) throw JavaPending();
    return g;
}

// Runs Java code (class loading, String.intern): only GC-safe. Made under a
// lock, so no two threads make them; a failure leaves none made and its
// Java exception pending.
const Literals* makeLiterals(JNIEnv* env) {
    std::lock_guard<std::mutex> lock(LITERALS_MADE);
    if (const Literals* made = LITERALS.load(std::memory_order_acquire)) return made;
    auto* l = new Literals();
    l->stringClass = static_cast<jclass>(global(env, env->FindClass("java/lang/String")));
    jmethodID intern = env->GetMethodID(l->stringClass, "intern", "()Ljava/lang/String;");
    if (intern == nullptr) throw JavaPending();
    for (std::size_t i = 0; i < NAMES; ++i) {
        jstring fresh = toJavaString(env, nameAt(i));
        jobject interned = env->CallObjectMethod(fresh, intern);
        env->DeleteLocalRef(fresh);
        if (env->ExceptionCheck()) throw JavaPending();
        l->names[i] = static_cast<jstring>(global(env, interned));
    }
    LITERALS.store(l, std::memory_order_release);
    return l;
}

__attribute__((noinline)) const Literals& firstLiterals(JNIEnv* env) {
    rt::HostScope java;
    return *makeLiterals(env);
}

inline const Literals& literals(JNIEnv* env) {
    const Literals* l = LITERALS.load(std::memory_order_acquire);
    if (__builtin_expect(l != nullptr, 1)) return *l;
    return firstLiterals(env);
}

// The name each argument position held last, as a place in the literals; a
// hint shared by all threads, so relaxed and racy on purpose.
constexpr std::size_t HINTED = 16;
std::atomic<uint8_t> HINTS[HINTED] = {};

} // namespace

TypeName readTypeName(JNIEnv* env, jstring name, std::size_t position) {
    const Literals& l = literals(env);
    std::atomic<uint8_t>& hint = HINTS[position < HINTED ? position : HINTED - 1];
    uint8_t guess = hint.load(std::memory_order_relaxed);
    if (env->IsSameObject(name, l.names[guess])) return TypeName{static_cast<JavaType>(guess), nullptr};
    JavaChars chars(env, name);
    TypeName t{TypeResolver::codeOf(chars.view()), nullptr};
    if (t.type == JavaType::Other) {
        t.text = std::make_unique<std::u16string>(chars.view());
    } else if (env->IsSameObject(name, l.names[static_cast<std::size_t>(t.type)])) {
        hint.store(static_cast<uint8_t>(t.type), std::memory_order_relaxed);
    }
    return t;
}

bool isJavaString(JNIEnv* env, jobject value) { return env->IsInstanceOf(value, literals(env).stringClass); }

} // namespace bexil::boundary
