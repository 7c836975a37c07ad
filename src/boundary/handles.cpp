#include "boundary/handles.h"

#include <cinttypes>
#include <cstdio>

#include "boundary/handle_arena.h"
#include "boundary/java_errors.h"

namespace bexil::boundary {

namespace {

[[noreturn]] void notLive(jlong handle) {
    char text[128];
    std::snprintf(text, sizeof text, "handle 0x%" PRIx64 " is not a live bexil handle (released or never issued)",
                  static_cast<uint64_t>(handle));
    std::u16string message(text, text + std::char_traits<char>::length(text));
    rt::raise(rt::newObjectDisposed(message));
}

} // namespace

jlong wrap(rt::Ref obj) {
    uint32_t root = obj.release(); // the record owns the root from here
    try {
        return HandleArena::getAsLong(HandleArena::instance().allocate(root));
    } catch (...) {
        rt::Ref::freeRoot(root);
        throw;
    }
}

rt::Ref resolveHandle(jlong handle) {
    if (handle == 0) return rt::nullRecordError();
    InternObj* record = HandleArena::instance().find(handle);
    if (!record) notLive(handle);
    return rt::Ref::fromRoot(record->root.load(std::memory_order_relaxed));
}

rt::Ref extractObject(JNIEnv* env, jobject wrapper) {
    jclass cls = env->GetObjectClass(wrapper);
    jfieldID field;
    {
        rt::HostScope java; // may initialise the class: Java code
        field = env->GetFieldID(cls, "plongObj", "J");
    }
    env->DeleteLocalRef(cls);
    if (field == nullptr) throw JavaPending(); // NoSuchFieldError pending
    return resolveHandle(env->GetLongField(wrapper, field));
}

void releaseHandle(jlong handle) {
    if (handle == 0) return;
    HandleArena& arena = HandleArena::instance();
    InternObj* record = arena.find(handle);
    uint32_t root = 0;
    if (!record || !arena.release(record, root)) notLive(handle);
    rt::Ref::freeRoot(root);
}

} // namespace bexil::boundary
