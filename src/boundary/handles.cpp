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

namespace {

// A use of a record, given back when the scope ends; the last use frees the root.
class Use {
public:
    Use(HandleArena& arena, InternObj* record) noexcept : arena_(arena), record_(record) {}
    ~Use() {
        uint32_t root = 0;
        if (arena_.drop(record_, root)) rt::Ref::freeRoot(root);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    HandleArena& arena_;
    InternObj* record_;
};

} // namespace

rt::Ref resolveHandle(jlong handle) {
    if (handle == 0) return rt::nullRecordError();
    HandleArena& arena = HandleArena::instance();
    InternObj* record = arena.acquire(handle);
    if (!record) notLive(handle);
    // The use keeps a concurrent deleteHelper from freeing the root while the
    // call makes a Ref of its own; from then on the call holds the object
    // through that Ref alone, so the use ends here.
    Use use(arena, record);
    return rt::Ref::fromRoot(record->root.load(std::memory_order_relaxed));
}

rt::Ref extractObject(JNIEnv* env, jobject wrapper) {
    jclass cls = env->GetObjectClass(wrapper);
    jfieldID field = env->GetFieldID(cls, "plongObj", "J");
    env->DeleteLocalRef(cls);
    if (field == nullptr) throw JavaPending(); // NoSuchFieldError pending
    return resolveHandle(env->GetLongField(wrapper, field));
}

void releaseHandle(jlong handle) {
    if (handle == 0) return;
    uint32_t root = 0;
    switch (HandleArena::instance().release(handle, root)) {
    case HandleArena::Released::NotLive:
        notLive(handle);
    case HandleArena::Released::Last:
        rt::Ref::freeRoot(root);
        return;
    case HandleArena::Released::InUse:
        return; // the call still using the record frees the root when it ends
    }
}

} // namespace bexil::boundary
