// The records behind handles. They live in one address range reserved below
// 4 GiB, so every handle fits in 32 bits, and a number that is not a live
// record can be recognised without touching freed or foreign memory.
//
// A record's lifetime is use-counted: resolving a handle takes a use while the
// record is live, release (deleteHelper) clears the live bit, and whoever gives
// back the last use clears the record's root and hands the record on for reuse.
// The root itself is kept by the caller, in a slot numbered by indexOf.
// A released record waits until many later releases have happened before it
// is issued again, so a stale number keeps being refused for a long time.
//
// Allocation and release scale with threads: each thread keeps a batch of
// records to issue and a batch of released ones; only whole batches move
// through the shared pool, under its mutex.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace org::orvane::net {

// One handle's record: 16 bytes. While it is issued, state holds the live bit
// and the number of uses; its strong root is the root slot of its index. While
// it waits, nextFree links it into its batch; the first record of a batch also
// links the batches (nextBatch) and keeps the release count it waits for.
struct InternObj {
    std::atomic<uint32_t> state;
    uint32_t nextFree;
    uint32_t nextBatch;
    uint32_t waitFor;
};

} // namespace org::orvane::net

namespace bexil::boundary {

using org::orvane::net::InternObj;

class HandleArena {
public:
    static constexpr std::size_t DEFAULT_RESERVE = std::size_t(1) << 30;
    static constexpr uint32_t DEFAULT_QUARANTINE = uint32_t(1) << 20;
    static constexpr uint32_t DEFAULT_BATCH = 1024;

    // reserveBytes: the address space to reserve. quarantine: how many later
    // releases a released record waits for (while the arena has room).
    // batch: how many records move between a thread and the shared pool at once.
    explicit HandleArena(std::size_t reserveBytes = DEFAULT_RESERVE, uint32_t quarantine = DEFAULT_QUARANTINE,
                         uint32_t batch = DEFAULT_BATCH);
    ~HandleArena();
    HandleArena(const HandleArena&) = delete;
    HandleArena& operator=(const HandleArena&) = delete;

    // A record for the caller to fill in, not live yet: publish makes it live,
    // recycle gives it back unused. Throws std::bad_alloc when the arena is full.
    InternObj* allocate();
    // Makes a record live, with one use: the owner's.
    void publish(InternObj* record) noexcept;

    // Takes a use of the live record a number names; null if it names none.
    InternObj* acquire(int64_t handle) noexcept;

    // Gives back a use. True when it was the last one: the caller then clears
    // the record's root and recycles it.
    bool drop(InternObj* record) noexcept;

    enum class Released {
        NotLive, // the number names no live record
        Last,    // released, no use left: the caller clears and recycles the record
        InUse,   // released; the last use still in progress does that
    };
    // Gives back the owner's use of the live record a number names.
    Released release(int64_t handle, InternObj*& record) noexcept;

    // Lets a record with no use left wait for reuse.
    void recycle(InternObj* record) noexcept;

    // The record's place in the arena, which numbers its root slot.
    uint32_t indexOf(const InternObj* record) const noexcept { return static_cast<uint32_t>(record - records_); }
    InternObj* recordAt(uint32_t index) const noexcept { return records_ + index; }
    // How many records the arena can ever hold.
    std::size_t capacity() const noexcept { return capacity_; }

    // Issued records not yet handed back; exact while no thread is inside the arena.
    std::size_t liveCount();
    std::size_t committedRecords() const noexcept { return committed_.load(std::memory_order_acquire); }

    static int64_t getAsLong(const InternObj* record) noexcept { return reinterpret_cast<intptr_t>(record); }

    // The process-wide arena, made on first use; a plain load once it exists.
    static HandleArena& instance() {
        HandleArena* a = PROCESS_ARENA.load(std::memory_order_acquire);
        return __builtin_expect(a != nullptr, 1) ? *a : firstInstance();
    }

private:
    static constexpr uint32_t LIVE = 0x80000000u;
    static constexpr uint32_t NONE = 0xFFFFFFFFu;
    static constexpr std::size_t CHUNK_RECORDS = std::size_t(1) << 16;

    struct Batches {
        uint32_t head = NONE, tail = NONE;
    };
    // One thread's records: a batch to issue (free, then never-issued ones)
    // and a batch of released ones, moved to the pool when full. Written on
    // every issue and release, so each has cache lines of its own: threads'
    // caches side by side would otherwise bounce a shared line between them.
    struct alignas(64) ThreadCache {
        HandleArena* arena = nullptr;
        uint32_t freeHead = NONE;
        uint32_t freshNext = 0, freshEnd = 0;
        uint32_t releasedHead = NONE, releasedTail = NONE, releasedCount = 0;
        // Written only by the owning thread; read under the pool's mutex.
        std::atomic<uint64_t> issued{0}, recycled{0};
        ThreadCache* prev = nullptr;
        ThreadCache* next = nullptr;
    };

    static inline std::atomic<HandleArena*> PROCESS_ARENA{nullptr};
    __attribute__((noinline)) static HandleArena& firstInstance();

    InternObj* locate(int64_t handle) const noexcept;
    ThreadCache* cache() noexcept;
    __attribute__((noinline)) ThreadCache* keyedCache() noexcept; // the key's, made on first use
    static void retireCache(void* cache) noexcept;
    void retire(ThreadCache* cache) noexcept;
    uint32_t take(ThreadCache& cache);
    void putReleased(ThreadCache& cache, uint32_t index) noexcept;
    // The following run with mutex_ held.
    void refillLocked(ThreadCache& cache);
    void publishLocked(ThreadCache& cache) noexcept;
    bool waitedEnoughLocked(uint32_t batchHead) const noexcept;
    uint32_t popLocked(Batches& list) noexcept;
    void pushLocked(Batches& list, uint32_t head) noexcept;

    InternObj* records_ = nullptr;
    std::size_t capacity_ = 0;              // records the reservation can hold
    std::atomic<std::size_t> committed_{0}; // records readable and writable
    const uint32_t quarantine_;
    const uint32_t batch_;
    pthread_key_t key_{};
    bool haveKey_ = false;
    const uint64_t serial_; // names this arena in the calling thread's remembered cache

    std::mutex mutex_; // guards everything below
    std::size_t used_ = 0;                  // records handed out fresh
    uint64_t published_ = 0;                // releases handed to the pool
    Batches waiting_;                       // released batches, oldest first
    Batches ready_;                         // batches left by exited threads, issuable at once
    ThreadCache shared_;                    // for a thread that could get no cache of its own
    ThreadCache* caches_ = nullptr;
    uint32_t threads_ = 0;
    uint64_t retiredIssued_ = 0, retiredRecycled_ = 0;
};

} // namespace bexil::boundary
