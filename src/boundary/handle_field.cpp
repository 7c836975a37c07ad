#include "boundary/handle_field.h"

#include <atomic>

#include "boundary/java_errors.h"
#include "runtime/runtime.h"

namespace bexil::boundary {

namespace {

// A class whose "plongObj" was found, and the field's ID. The class is held
// by a weak reference: the entry never keeps a class from being unloaded,
// and an unloaded class matches no object's class any more (its weak
// reference reads as null), so its field ID is never used again.
struct KnownClass {
    jweak cls;
    jfieldID field;
};

// Filled in order and never emptied; once all are taken, other classes look
// their field up on every call.
constexpr std::size_t KNOWN = 8;
std::atomic<KnownClass*> KNOWN_CLASSES[KNOWN] = {};

void remember(JNIEnv* env, jclass cls, jfieldID field) {
    for (std::atomic<KnownClass*>& slot : KNOWN_CLASSES) {
        KnownClass* k = slot.load(std::memory_order_acquire);
        if (k && env->IsSameObject(cls, k->cls)) return; // another thread was first
        if (k) continue;
        jweak weak = env->NewWeakGlobalRef(cls);
        if (weak == nullptr) {
            env->ExceptionClear(); // out of memory: simply not remembered
            return;
        }
        auto* made = new KnownClass{weak, field};
        KnownClass* expected = nullptr;
        if (slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return;
        env->DeleteWeakGlobalRef(weak);
        delete made;
        if (env->IsSameObject(cls, expected->cls)) return;
    }
}

} // namespace

jlong readHandleField(JNIEnv* env, jobject wrapper) {
    jclass cls = env->GetObjectClass(wrapper);
    jfieldID field = nullptr;
    for (std::atomic<KnownClass*>& slot : KNOWN_CLASSES) {
        KnownClass* k = slot.load(std::memory_order_acquire);
        if (!k) break;
        if (env->IsSameObject(cls, k->cls)) {
            field = k->field;
            break;
        }
    }
    if (field == nullptr) {
        {
            rt::HostScope java; // may initialise the class: Java code
            field = env->GetFieldID(cls, "plongObj", "J");
        }
        if (field == nullptr) throw JavaPending(); // NoSuchFieldError pending
        remember(env, cls, field);
    }
    // cls, a local reference, goes when the entry point returns.
    return env->GetLongField(wrapper, field);
}

} // namespace bexil::boundary
