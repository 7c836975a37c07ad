// The records behind handles. They live in one address range reserved below
// 4 GiB, so every handle fits in 32 bits, and a number that is not a live
// record can be recognised without touching freed or foreign memory.
//
// A record's lifetime is use-counted: resolving a handle takes a use while the
// record is live, release (deleteHelper) clears the live bit, and whoever gives
// back the last use clears the record's root and hands the record on for reuse.
// The root itself is kept by the caller, in a slot numbered by indexOf.
//
// A use is counted in the record's state word, which costs a write to the
// record. A record that several threads use at once (seen when counting
// meets a concurrent change) is marked shared: from then on a use is
// announced in a slot of the holding thread's own instead, and the record
// is written no more until it is released. Whoever takes the record's last
// counted use, the release's included, then looks through every thread's
// slots, and leaves the record pending while one still names it; the thread
// that clears the last such slot retires it.
//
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

// One handle's record: 16 bytes. While it is issued, state holds the live bit,
// the shared mark and the number of counted uses; its strong root is the root
// slot of its index. While it waits, nextFree links it into its batch; the
// first record of a batch also links the batches (nextBatch) and keeps the
// release count it waits for.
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
    static constexpr uint32_t NONE = 0xFFFFFFFFu;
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
    // The index of the record the calling thread's next allocate will most
    // likely give, its cache line asked for ahead (records issued again after
    // the quarantine are cold); NONE when there is no telling.
    uint32_t prepareNext() noexcept;

    // A use of a record: counted in its state (slot null), or announced in
    // a slot of the holding thread's own. Given back on the thread that took it.
    struct Hold {
        InternObj* record = nullptr;
        std::atomic<uint32_t>* slot = nullptr;
    };

    // Takes a use of the live record a number names; record is null if it
    // names none. Then, rarely, orphan is a released record that this attempt
    // kept from being retired by its last user: the caller retires it.
    Hold hold(int64_t handle, InternObj*& orphan) noexcept;

    // Gives back a use. True when it was the last one: the caller then clears
    // the record's root and recycles it.
    bool letGo(const Hold& use) noexcept;

    // Marks a live record as used by several threads at once: later uses are
    // announced in thread slots rather than counted. Holding marks a record
    // by itself when it meets another thread's change of the state.
    void markShared(int64_t handle) noexcept;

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
    // The state word: LIVE while issued and not released; SHARED once uses
    // are announced in slots; PENDING (with SHARED, without LIVE) after the
    // last counted use, while slots may still name the record. A pending word
    // carries a serial number in the count's place, so that a claim made
    // late cannot take the same record pending again after its reuse.
    static constexpr uint32_t LIVE = 0x80000000u;
    static constexpr uint32_t SHARED = 0x40000000u;
    static constexpr uint32_t PENDING = 0x20000000u;
    static constexpr uint32_t COUNT = PENDING - 1;
    static constexpr std::size_t CHUNK_RECORDS = std::size_t(1) << 16;

    // Each thread that holds a shared record gets a block of slots, one
    // cache line: SLOTS slots, each 0 or a record's index + 1, then a mask of
    // the slots in use, which only the owner reads. Blocks are never freed
    // (a thread that ends hands its block on), so any thread may read them.
    static constexpr uint32_t BLOCK_WORDS = 16;
    static constexpr uint32_t SLOTS = BLOCK_WORDS - 1;
    static constexpr uint32_t MAX_BLOCKS = 4096;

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
        std::atomic<uint32_t>* block = nullptr; // this thread's slots, once it holds a shared record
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
    std::atomic<uint32_t>* takeSlot() noexcept;
    __attribute__((noinline)) std::atomic<uint32_t>* firstBlock(ThreadCache& cache) noexcept;
    Hold announce(InternObj* record, std::atomic<uint32_t>* slot, InternObj*& orphan) noexcept;
    bool letGoSlot(InternObj* record, std::atomic<uint32_t>* slot) noexcept;
    bool dropCounted(InternObj* record) noexcept;
    uint32_t pendingWord() noexcept;
    bool namedInSlots(const InternObj* record) const noexcept;
    bool claim(InternObj* record, uint32_t pendingWord) noexcept;
    static bool isPending(uint32_t state) noexcept { return (state & (LIVE | SHARED | PENDING)) == (SHARED | PENDING); }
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
    std::atomic<uint32_t>* blocks_ = nullptr; // MAX_BLOCKS blocks of slots, reserved untouched
    std::atomic<uint32_t> blocksUsed_{0};     // blocks ever handed out: the ones a search reads
    std::atomic<uint32_t> pendingSerial_{0};

    std::mutex mutex_; // guards everything below
    std::size_t used_ = 0;                  // records handed out fresh
    uint64_t published_ = 0;                // releases handed to the pool
    Batches waiting_;                       // released batches, oldest first
    Batches ready_;                         // batches left by exited threads, issuable at once
    ThreadCache shared_;                    // for a thread that could get no cache of its own
    ThreadCache* caches_ = nullptr;
    uint32_t threads_ = 0;
    uint64_t retiredIssued_ = 0, retiredRecycled_ = 0;
    uint32_t freeBlocks_[MAX_BLOCKS];   // blocks of ended threads, to hand out again
    uint32_t freeBlockCount_ = 0;
};

} // namespace bexil::boundary
