#include "boundary/handle_arena.h"

#include <sys/mman.h>

#include <new>

namespace bexil::boundary {

namespace {

constexpr uintptr_t FOUR_GIB = uintptr_t(1) << 32;

bool below4GiB(void* p, std::size_t size) {
    return reinterpret_cast<uintptr_t>(p) + size <= FOUR_GIB;
}

// Reserves size bytes of address space below 4 GiB, or returns null. The
// range from 2 to 4 GiB is tried first, which leaves MAP_32BIT's small
// window (below 2 GiB) to the runtimes that need it.
void* reserveLow(std::size_t size) {
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
    for (uintptr_t hint = uintptr_t(1) << 31; hint + size <= FOUR_GIB; hint += uintptr_t(1) << 28) {
        void* p = mmap(reinterpret_cast<void*>(hint), size, PROT_NONE, flags, -1, 0);
        if (p == MAP_FAILED) continue;
        if (below4GiB(p, size) && p != nullptr) return p;
        munmap(p, size);
    }
    void* p = mmap(nullptr, size, PROT_NONE, flags | MAP_32BIT, -1, 0);
    if (p != MAP_FAILED) {
        if (below4GiB(p, size) && p != nullptr) return p;
        munmap(p, size);
    }
    return nullptr;
}

} // namespace

HandleArena::HandleArena(std::size_t reserveBytes, std::size_t reuseDelay) : reuseDelay_(reuseDelay) {
    for (std::size_t size = reserveBytes; size >= (std::size_t(1) << 20); size /= 2) {
        void* p = reserveLow(size);
        if (p) {
            records_ = static_cast<InternObj*>(p);
            capacity_ = size / sizeof(InternObj);
            break;
        }
    }
}

HandleArena::~HandleArena() {
    if (records_) munmap(records_, capacity_ * sizeof(InternObj));
}

HandleArena& HandleArena::instance() {
    // Never destroyed: handles still held by Java stay readable until exit.
    static HandleArena* arena = new HandleArena();
    return *arena;
}

InternObj* HandleArena::allocate(uint32_t root) {
    std::lock_guard<std::mutex> lock(mutex_);
    InternObj* r = nullptr;
    if (freeCount_ > reuseDelay_ || (used_ == capacity_ && freeCount_ > 0)) {
        // Reuse the oldest released record.
        r = &records_[freeHead_];
        freeHead_ = r->nextFree;
        if (freeHead_ == NONE) freeTail_ = NONE;
        --freeCount_;
    } else {
        if (used_ == capacity_) throw std::bad_alloc();
        std::size_t committed = committed_.load(std::memory_order_relaxed);
        if (used_ == committed) {
            std::size_t grow = CHUNK_RECORDS < capacity_ - committed ? CHUNK_RECORDS : capacity_ - committed;
            if (mprotect(&records_[committed], grow * sizeof(InternObj), PROT_READ | PROT_WRITE) != 0)
                throw std::bad_alloc();
            committed_.store(committed + grow, std::memory_order_release);
        }
        r = &records_[used_]; // the reservation's base is never zero, so no handle is
        ++used_;
    }
    r->root.store(root, std::memory_order_relaxed);
    r->nextFree = NONE;
    r->state.store(LIVE, std::memory_order_release);
    live_.fetch_add(1, std::memory_order_relaxed);
    return r;
}

InternObj* HandleArena::find(int64_t handle) const noexcept {
    if (!records_) return nullptr;
    auto addr = static_cast<uintptr_t>(handle);
    auto base = reinterpret_cast<uintptr_t>(records_);
    if (addr < base) return nullptr;
    uintptr_t offset = addr - base;
    if (offset % sizeof(InternObj) != 0) return nullptr;
    if (offset / sizeof(InternObj) >= committed_.load(std::memory_order_acquire)) return nullptr;
    auto* r = reinterpret_cast<InternObj*>(addr);
    return r->state.load(std::memory_order_acquire) == LIVE ? r : nullptr;
}

bool HandleArena::release(InternObj* r, uint32_t& root) noexcept {
    uint32_t expected = LIVE;
    if (!r->state.compare_exchange_strong(expected, FREE, std::memory_order_acq_rel)) return false;
    root = r->root.exchange(0, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(mutex_);
    auto index = static_cast<uint32_t>(r - records_);
    if (freeTail_ == NONE) freeHead_ = index;
    else records_[freeTail_].nextFree = index;
    freeTail_ = index;
    ++freeCount_;
    live_.fetch_sub(1, std::memory_order_relaxed);
    return true;
}

} // namespace bexil::boundary
