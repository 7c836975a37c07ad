#include "boundary/handles.h"

#include <cinttypes>
#include <cstdio>
#include <atomic>
#include <memory>

#include "boundary/handle_arena.h"
#include "boundary/handle_field.h"
#include "boundary/java_errors.h"

namespace bexil::boundary {

namespace {

[[noreturn]] void notLive(jlong handle) {
    char text[128];
    std::snprintf(text, sizeof text, "handle 0x%" PRIx64 " is not a live bexil handle (released or never issued)",
                  static_cast<uint64_t>(handle));
    std::u16string message(text, text + std::char_traits<char>::length(text));
    rt::raise(rt::newObjectDisposed(rt::newString(message)));
}

// The strong roots of the records: record i's root is slot i % PAGE of root
// array i / PAGE (as RootPages.cs reads them), made when the arena first
// issues a record of that page.
// Pages live for the process, like the arena. A slot is 8 bytes: with its
// record, 24 bytes for every live or waiting handle.
class Roots {
public:
    static constexpr std::size_t PAGE = std::size_t(1) << rt::shared::RootPageBits;

    // The page of a record about to be issued, made if it is the first, and
    // known to managed code before the record is. No lock is held while the
    // runtime allocates (it may collect, and wait for every thread): two
    // threads may both make one, and the later frees its own; any thread
    // that finds a page not yet known makes it known (again, which is harmless).
    rt::RootArray pageFor(uint32_t index) {
        std::size_t n = index / PAGE;
        std::atomic<rt::RootArray>& page = pages_[n];
        rt::RootArray a = page.load(std::memory_order_acquire);
        if (a == rt::RootArray{}) {
            rt::RootArray made = rt::newRootArray(PAGE);
            if (page.compare_exchange_strong(a, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
                a = made;
            } else {
                rt::freeRootArray(made);
            }
        }
        if (!registered_[n].load(std::memory_order_acquire)) {
            rt::registerRootPage(n, a);
            registered_[n].store(true, std::memory_order_release);
        }
        return a;
    }

    // The page of an issued record, which exists.
    rt::RootArray pageOf(uint32_t index) const { return pages_[index / PAGE].load(std::memory_order_acquire); }

    // Made on first use; a plain load once it exists.
    static Roots& instance() {
        Roots* r = PROCESS_ROOTS.load(std::memory_order_acquire);
        return __builtin_expect(r != nullptr, 1) ? *r : firstInstance();
    }

private:
    static inline std::atomic<Roots*> PROCESS_ROOTS{nullptr};
    __attribute__((noinline)) static Roots& firstInstance() {
        static Roots* roots = new Roots(HandleArena::instance().capacity());
        PROCESS_ROOTS.store(roots, std::memory_order_release);
        return *roots;
    }

    explicit Roots(std::size_t records)
        : pages_(new std::atomic<rt::RootArray>[(records + PAGE - 1) / PAGE]()),
          registered_(new std::atomic<bool>[(records + PAGE - 1) / PAGE]()) {}

    std::unique_ptr<std::atomic<rt::RootArray>[]> pages_;
    std::unique_ptr<std::atomic<bool>[]> registered_;
};

// Issues a record whose root fill() sets, given its page and slot. fill
// writes the slot whenever it succeeds: a slot cleared by a release may have
// got its old target back from a collection (rt::clearRootSlot), and is
// read only once the new record is published.
template <typename Fill>
jlong issue(Fill&& fill) {
    ReservedHandle reserved;
    auto index = static_cast<uint32_t>(reserved.record());
    fill(Roots::instance().pageOf(index), index % Roots::PAGE, index);
    return reserved.publish();
}

// A record that no call uses any more: its root goes, then the record waits
// for reuse. Native work only (the arena, a null store into the root page),
// so any thread may do it, inside a call or not.
void retire(HandleArena& arena, InternObj* record) noexcept {
    uint32_t index = arena.indexOf(record);
    rt::clearRootSlot(Roots::instance().pageOf(index), index % Roots::PAGE);
    arena.recycle(record);
}

// Takes a use of the record a number names; null use when it names none.
// A released record that the attempt kept from its last user is retired here.
HandleArena::Hold holdRecord(HandleArena& arena, jlong handle) noexcept {
    InternObj* orphan = nullptr;
    HandleArena::Hold use = arena.hold(handle, orphan);
    if (orphan) retire(arena, orphan);
    return use;
}

void letGo(HandleArena& arena, const HandleArena::Hold& use) noexcept {
    if (arena.letGo(use)) retire(arena, use.record);
}

} // namespace

ReservedHandle::ReservedHandle() : record_(HandleArena::instance().allocate()) {
    try {
        Roots::instance().pageFor(HandleArena::instance().indexOf(record_));
    } catch (...) {
        HandleArena::instance().recycle(record_);
        throw;
    }
}

ReservedHandle::~ReservedHandle() {
    if (record_) retire(HandleArena::instance(), record_);
}

jlong ReservedHandle::publish() noexcept {
    HandleArena& arena = HandleArena::instance();
    arena.publish(record_);
    jlong handle = HandleArena::getAsLong(record_);
    record_ = nullptr;
    // The next record this thread issues, and its root slot, fetched while the call goes on.
    uint32_t next = arena.prepareNext();
    if (next != HandleArena::NONE) {
        rt::RootArray nextPage = Roots::instance().pageOf(next);
        if (nextPage != rt::RootArray{}) rt::prefetchRootSlot(nextPage, next % Roots::PAGE);
    }
    return handle;
}

jlong wrap(rt::Ref obj) {
    return issue([&](rt::RootArray page, std::size_t slot, uint32_t) { rt::setRootSlot(page, slot, obj); });
}

jlong wrapNewString(std::u16string_view text) {
    return issue([&](rt::RootArray page, std::size_t slot, uint32_t record) {
        rt::newStringInSlot(page, slot, static_cast<int32_t>(record), text);
    });
}

jlong wrapInto(void (*fill)(const void* context, int32_t record), const void* context) {
    return issue([&](rt::RootArray, std::size_t, uint32_t record) { fill(context, static_cast<int32_t>(record)); });
}

HeldHandle::HeldHandle(jlong handle) {
    if (!tryHold(handle)) notLive(handle);
}

bool HeldHandle::tryHold(jlong handle) {
    release();
    handle_ = handle;
    if (handle == 0) return true;
    use_ = holdRecord(HandleArena::instance(), handle);
    return use_.record != nullptr;
}

void HeldHandle::release() noexcept {
    if (!use_.record) return;
    letGo(HandleArena::instance(), use_);
    use_ = {};
}

rt::Ref HeldHandle::ref() const {
    if (handle_ == 0) return rt::nullRecordError();
    auto index = static_cast<uint32_t>(record());
    return rt::rootSlot(Roots::instance().pageOf(index), index % Roots::PAGE);
}

HeldHandle extractObject(JNIEnv* env, jobject wrapper) { return HeldHandle(readHandleField(env, wrapper)); }

bool releaseHandleNatively(jlong handle) noexcept {
    if (handle == 0) return true;
    HandleArena& arena = HandleArena::instance();
    InternObj* record = nullptr;
    switch (arena.release(handle, record)) {
    case HandleArena::Released::NotLive:
        return false;
    case HandleArena::Released::Last:
        retire(arena, record);
        return true;
    case HandleArena::Released::InUse:
        return true; // the call still using the record retires it when it ends
    }
    return true;
}

void raiseNotLive(jlong handle) { notLive(handle); }

void releaseHandle(jlong handle) {
    if (!releaseHandleNatively(handle)) notLive(handle);
}

} // namespace bexil::boundary
