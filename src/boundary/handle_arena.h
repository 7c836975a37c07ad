// The records behind handles. They live in one address range reserved below
// 4 GiB, so every handle fits in 32 bits, and a number that is not a live
// record can be recognised without touching freed or foreign memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace org::orvane::net {

// One handle's record: the strong root (0 for a null target) and its state.
struct InternObj {
    std::atomic<uint32_t> root;
    std::atomic<uint32_t> state;
    uint32_t nextFree; // index of the next record in the free queue
    uint32_t reserved;
};

} // namespace org::orvane::net

namespace bexil::boundary {

using org::orvane::net::InternObj;

class HandleArena {
public:
    // reserveBytes: the address space to reserve; reuseDelay: how many
    // released records wait before the oldest is reused.
    explicit HandleArena(std::size_t reserveBytes = std::size_t(1) << 30, std::size_t reuseDelay = 4096);
    ~HandleArena();
    HandleArena(const HandleArena&) = delete;
    HandleArena& operator=(const HandleArena&) = delete;

    // A live record holding root; throws std::bad_alloc when full.
    InternObj* allocate(uint32_t root);
    // The live record a number names, or null.
    InternObj* find(int64_t handle) const noexcept;
    // Marks the record free and gives back its root; false if it was not live.
    bool release(InternObj* record, uint32_t& root) noexcept;

    std::size_t liveCount() const noexcept { return live_.load(std::memory_order_relaxed); }
    std::size_t committedRecords() const noexcept { return committed_.load(std::memory_order_acquire); }

    static int64_t getAsLong(const InternObj* record) noexcept { return reinterpret_cast<intptr_t>(record); }

    // The process-wide arena.
    static HandleArena& instance();

private:
    static constexpr uint32_t LIVE = 0x4C495645;  // "LIVE"
    static constexpr uint32_t FREE = 0x46524545;  // "FREE"
    static constexpr uint32_t NONE = 0xFFFFFFFF;
    static constexpr std::size_t CHUNK_RECORDS = 1 << 16;

    InternObj* records_ = nullptr;
    std::size_t capacity_ = 0;            // records the reservation can hold
    std::atomic<std::size_t> committed_{0}; // records readable and writable
    std::size_t used_ = 0;                // records handed out at least once
    std::atomic<std::size_t> live_{0};
    std::size_t reuseDelay_;
    uint32_t freeHead_ = NONE, freeTail_ = NONE;
    std::size_t freeCount_ = 0;
    std::mutex mutex_;
};

} // namespace bexil::boundary
