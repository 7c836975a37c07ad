// Handles: wrapping managed objects for Java, resolving wrappers, releasing.
#pragma once

#include <jni.h>

#include "boundary/handle_arena.h"
#include "runtime/runtime.h"
#include "runtime/shared_layout.h"

namespace bexil::boundary {

// A new handle holding obj (null included); never zero.
jlong wrap(rt::Ref obj);

// A new handle holding a new string of the text.
jlong wrapNewString(std::u16string_view text);

// A new handle whose root a managed operation sets: fill(context, record)
// puts the object into the slot of record number record. A failure leaves
// no record behind.
jlong wrapInto(void (*fill)(const void* context, int32_t record), const void* context);

template <typename Fill>
jlong wrapInto(const Fill& fill) {
    return wrapInto([](const void* c, int32_t record) { (*static_cast<const Fill*>(c))(record); }, &fill);
}

// A record issued for a managed operation to fill: record() names its slot
// for the operation, publish() then makes the handle live and answers it.
// One never published goes back unused, its slot cleared. Made inside a
// call (a record's first page is made by the runtime).
class ReservedHandle {
public:
    ReservedHandle();
    ~ReservedHandle();
    ReservedHandle(const ReservedHandle&) = delete;
    ReservedHandle& operator=(const ReservedHandle&) = delete;
    ReservedHandle(ReservedHandle&& other) noexcept : record_(other.record_) { other.record_ = nullptr; }
    ReservedHandle& operator=(ReservedHandle&&) = delete;

    int32_t record() const noexcept { return static_cast<int32_t>(HandleArena::instance().indexOf(record_)); }
    jlong publish() noexcept;

private:
    InternObj* record_;
};

// The record of a handle whose owner keeps it live for the length of the
// call, as the Java API does with its use count: no hold is taken. Zero is
// -1, as for HeldHandle.
inline int32_t ownedRecord(jlong handle) noexcept {
    if (handle == 0) return -1;
    return static_cast<int32_t>(HandleArena::instance().indexOf(reinterpret_cast<const InternObj*>(handle)));
}

// A handle's record, in use while this lives: a concurrent deleteHelper
// leaves its root in place until then, so managed code may read the slot.
// Handle zero holds no record (record() is shared::HandleZeroRecord) and
// stands for the null-reference error object.
class HeldHandle {
public:
    HeldHandle() noexcept = default;
    // Holds a live handle; one that is not raises System.ObjectDisposedException.
    explicit HeldHandle(jlong handle);
    ~HeldHandle() { release(); }
    HeldHandle(const HeldHandle&) = delete;
    HeldHandle& operator=(const HeldHandle&) = delete;
    HeldHandle(HeldHandle&& other) noexcept : handle_(other.handle_), use_(other.use_) { other.use_ = {}; }
    HeldHandle& operator=(HeldHandle&& other) noexcept {
        if (this != &other) {
            release();
            handle_ = other.handle_;
            use_ = other.use_;
            other.use_ = {};
        }
        return *this;
    }

    // Holds handle instead; false (holding nothing) for a number that is not a live handle.
    bool tryHold(jlong handle);

    int32_t record() const noexcept {
        return use_.record ? static_cast<int32_t>(HandleArena::instance().indexOf(use_.record))
                           : rt::shared::HandleZeroRecord;
    }
    jlong handle() const noexcept { return handle_; }
    // The object, as a Ref of the caller's own (the null-reference error for handle zero).
    rt::Ref ref() const;

private:
    void release() noexcept;

    jlong handle_ = 0;
    HandleArena::Hold use_;
};

// extractObject: the record behind a wrapper's "plongObj" field, held. A
// wrapper without the field leaves the JVM's NoSuchFieldError pending
// (JavaPending); a number that is not a live handle raises
// System.ObjectDisposedException.
HeldHandle extractObject(JNIEnv* env, jobject wrapper);

// Releases a handle; zero does nothing. A number that is not a live handle
// raises System.ObjectDisposedException. Calls already resolving it finish
// with its object; the last of them frees the root.
void releaseHandle(jlong handle);

// releaseHandle without the runtime: no call of this thread, no thread-state
// change, so any thread may use it once the runtime runs, also one that
// never called the bridge. False, with nothing done, when the number is not
// a live handle; raiseNotLive then raises releaseHandle's error (inside a call).
bool releaseHandleNatively(jlong handle) noexcept;
[[noreturn]] void raiseNotLive(jlong handle);

} // namespace bexil::boundary
