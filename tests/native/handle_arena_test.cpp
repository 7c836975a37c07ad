#include "boundary/handle_arena.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using bexil::boundary::HandleArena;
using bexil::boundary::InternObj;
using Released = HandleArena::Released;

namespace {

// An arena with the roots beside it, kept as the library keeps them: one
// slot per record index, set before the record is published and cleared by
// whoever gives back its last use, before recycling it.
struct Rooted {
    explicit Rooted(std::size_t reserve, uint32_t quarantine = HandleArena::DEFAULT_QUARANTINE,
                    uint32_t batch = HandleArena::DEFAULT_BATCH)
        : arena(reserve, quarantine, batch),
          // calloc: the pages of slots never used stay untouched.
          roots(static_cast<std::atomic<uint32_t>*>(std::calloc(arena.capacity(), sizeof(std::atomic<uint32_t>)))) {}

    int64_t make(uint32_t root) {
        InternObj* r = arena.allocate();
        roots[arena.indexOf(r)].store(root);
        arena.publish(r);
        return HandleArena::getAsLong(r);
    }

    // The record's root, handed back with the record.
    uint32_t retire(InternObj* r) {
        uint32_t root = roots[arena.indexOf(r)].exchange(0);
        arena.recycle(r);
        return root;
    }

    // Releases a handle; on Last, root is what it held.
    Released release(int64_t h, uint32_t& root) {
        InternObj* r = nullptr;
        Released result = arena.release(h, r);
        if (result == Released::Last) root = retire(r);
        return result;
    }

    // Takes a use; record null when h names no live record. An attempt that
    // kept a released record from its last user retires it, as the library
    // does, and counts it in orphans.
    HandleArena::Hold hold(int64_t h) {
        InternObj* orphan = nullptr;
        HandleArena::Hold use = arena.hold(h, orphan);
        if (orphan) {
            orphanRoots.fetch_add(retire(orphan));
            ++orphans;
        }
        return use;
    }

    // Gives back a use; true, with the root, when it was the last.
    bool letGo(const HandleArena::Hold& use, uint32_t& root) {
        if (!arena.letGo(use)) return false;
        root = retire(use.record);
        return true;
    }

    // Releases a handle that no call is using.
    void releaseIdle(int64_t h) {
        uint32_t root = 0;
        ASSERT_EQ(release(h, root), Released::Last);
    }

    // The root a live handle holds, read under a use.
    uint32_t rootOf(int64_t h) {
        HandleArena::Hold use = hold(h);
        if (!use.record) return 0xDEADu;
        uint32_t root = roots[arena.indexOf(use.record)].load();
        uint32_t ignored;
        EXPECT_FALSE(letGo(use, ignored));
        return root;
    }

    uint32_t rootUnder(InternObj* r) { return roots[arena.indexOf(r)].load(); }

    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    HandleArena arena;
    std::unique_ptr<std::atomic<uint32_t>[], Free> roots;
    std::atomic<int> orphans{0};
    std::atomic<uint32_t> orphanRoots{0};
};

} // namespace

TEST(HandleArena, HandlesAreNonZeroBelow4GiBAndNameTheirRecord) {
    Rooted a(1 << 24);
    std::vector<int64_t> handles;
    for (uint32_t i = 1; i <= 1000; ++i) handles.push_back(a.make(i));
    for (uint32_t i = 0; i < handles.size(); ++i) {
        int64_t h = handles[i];
        ASSERT_NE(h, 0);
        ASSERT_LT(static_cast<uint64_t>(h), uint64_t(1) << 32);
        // The low 32 bits, widened as unsigned, name the record again.
        ASSERT_EQ(a.rootOf(static_cast<int64_t>(static_cast<uint32_t>(h))), i + 1);
    }
    EXPECT_EQ(std::set<int64_t>(handles.begin(), handles.end()).size(), handles.size());
    EXPECT_EQ(a.arena.liveCount(), 1000u);
}

TEST(HandleArena, RefusesNumbersThatAreNotLiveRecords) {
    Rooted a(1 << 24);
    int64_t h = a.make(7);
    uint32_t root = 0;
    for (int64_t n : {h + 1, h + 8, h + 16 * 100000, int64_t(0x12345678), int64_t(-1), INT64_MIN}) {
        EXPECT_EQ(a.hold(n).record, nullptr) << n;
        EXPECT_EQ(a.release(n, root), Released::NotLive) << n;
    }
    EXPECT_EQ(a.release(h, root), Released::Last);
    EXPECT_EQ(root, 7u);
    EXPECT_EQ(a.hold(h).record, nullptr);
    EXPECT_EQ(a.release(h, root), Released::NotLive);
    EXPECT_EQ(a.arena.liveCount(), 0u);
}

TEST(HandleArena, TheLastUseGivesTheRootBackExactlyOnce) {
    // For n uses in progress when the handle is released: the release hands
    // the root on only when no use is left, and then the last use given back
    // does. A shared record's uses sit in the thread's slots, and past its
    // SLOTS slots they are counted: 20 uses mix both.
    for (bool shared : {false, true}) {
        for (int uses : {0, 1, 3, 20}) {
            SCOPED_TRACE(testing::Message() << (shared ? "shared, " : "counted, ") << uses << " uses");
            Rooted a(1 << 24);
            int64_t h = a.make(42);
            if (shared) a.arena.markShared(h);
            std::vector<HandleArena::Hold> held;
            for (int i = 0; i < uses; ++i) held.push_back(a.hold(h));
            for (const auto& use : held) {
                ASSERT_NE(use.record, nullptr);
                if (!shared) EXPECT_EQ(use.slot, nullptr) << "a record one thread uses is counted";
            }
            if (shared && uses > 0) EXPECT_NE(held[0].slot, nullptr) << "a shared record is held in a slot";
            uint32_t root = 0;
            EXPECT_EQ(a.release(h, root), uses == 0 ? Released::Last : Released::InUse);
            EXPECT_EQ(root, uses == 0 ? 42u : 0u);
            EXPECT_EQ(a.hold(h).record, nullptr) << "a released handle takes no new use";
            EXPECT_EQ(a.release(h, root), Released::NotLive);
            // Given back in an order that ends with a slot use and a counted one in turn.
            for (int i = 0; i < uses; ++i) {
                const HandleArena::Hold& use = held[(i * 7) % uses];
                EXPECT_EQ(a.rootUnder(use.record), 42u) << "the root stays while a use is held";
                uint32_t back = 0;
                bool last = a.letGo(use, back);
                EXPECT_EQ(last, i == uses - 1) << i;
                EXPECT_EQ(back, last ? 42u : 0u);
            }
            EXPECT_EQ(a.orphans.load(), 0);
            EXPECT_EQ(a.arena.liveCount(), 0u);
        }
    }
}

TEST(HandleArena, AReleasedNumberWaitsForAMillionLaterReleases) {
    Rooted a(HandleArena::DEFAULT_RESERVE); // the process's settings
    const uint32_t quarantine = HandleArena::DEFAULT_QUARANTINE;
    int64_t first = a.make(1);
    a.releaseIdle(first);
    uint64_t releases = 0;
    for (; releases < quarantine; ++releases) {
        int64_t h = a.make(2);
        ASSERT_NE(h, first) << "issued again after " << releases << " later releases";
        a.releaseIdle(h);
    }
    // It comes back soon after, so waiting records do not pile up.
    for (int64_t h; (h = a.make(3)) != first; ++releases) {
        ASSERT_LT(releases, uint64_t(quarantine) + 8 * HandleArena::DEFAULT_BATCH);
        a.releaseIdle(h);
    }
}

TEST(HandleArena, TenMillionCyclesUseNoMoreMemory) {
    Rooted a(HandleArena::DEFAULT_RESERVE);
    auto cycles = [&](int n) {
        for (int i = 0; i < n; ++i) a.releaseIdle(a.make(1));
    };
    cycles(2'000'000);
    const std::size_t committed = a.arena.committedRecords();
    EXPECT_LE(committed * sizeof(InternObj), std::size_t(18) << 20); // the waiting million and a chunk
    cycles(8'000'000);
    EXPECT_EQ(a.arena.committedRecords(), committed);
    EXPECT_EQ(a.arena.liveCount(), 0u);
}

TEST(HandleArena, ConcurrentChurnKeepsEveryNumberWaitingAndMemoryFlat) {
    // Many threads, each holding a few handles; every reissue is checked
    // against the releases counted since that record was released.
    const uint32_t quarantine = 1 << 14, batch = 32;
    const int threads = 8;
    Rooted a(std::size_t(1) << 24, quarantine, batch);
    const int64_t base = a.make(0); // the first record of the reservation
    std::vector<std::atomic<uint64_t>> releasedAt((std::size_t(1) << 24) / sizeof(InternObj));
    std::atomic<uint64_t> releases{0};
    std::atomic<uint64_t> worst{~uint64_t(0)};
    std::vector<std::thread> all;
    for (int t = 0; t < threads; ++t) {
        all.emplace_back([&, t] {
            std::vector<int64_t> mine;
            for (int i = 0; i < 200'000; ++i) {
                int64_t h = a.make(static_cast<uint32_t>(t + 1));
                std::size_t index = static_cast<std::size_t>(h - base) / sizeof(InternObj);
                uint64_t at = releasedAt[index].load();
                if (at != 0) {
                    uint64_t since = releases.load() - at;
                    for (uint64_t w = worst.load(); since < w && !worst.compare_exchange_weak(w, since);) {}
                }
                mine.push_back(h);
                if (mine.size() > 50) {
                    int64_t old = mine.front();
                    mine.erase(mine.begin());
                    ASSERT_EQ(a.rootOf(old), static_cast<uint32_t>(t + 1));
                    // Counted before the release: a release that waits for the
                    // pool's mutex must not look later than it is.
                    releasedAt[static_cast<std::size_t>(old - base) / sizeof(InternObj)].store(++releases);
                    a.releaseIdle(old);
                }
            }
            for (int64_t h : mine) a.releaseIdle(h);
        });
    }
    for (auto& th : all) th.join();
    // Releases counted before ours may finish after it: one per other thread at most.
    EXPECT_GE(worst.load() + threads, quarantine);
    EXPECT_LT(worst.load(), ~uint64_t(0)) << "no record was issued twice";
    EXPECT_EQ(a.arena.liveCount(), 1u);
    const std::size_t bound = quarantine + threads * (51 + 3 * batch) + (std::size_t(1) << 16);
    EXPECT_LE(a.arena.committedRecords(), bound);
}

TEST(HandleArena, UsesAndAReleaseRacingOnOneHandleFreeTheRootOnce) {
    // Counted records become shared as soon as two users meet; the marked
    // ones are shared from the start.
    for (bool marked : {false, true}) {
        Rooted a(1 << 24, 1 << 10, 16);
        const int users = 4;
        for (uint32_t round = 1; round <= 1000; ++round) {
            int64_t h = a.make(round);
            if (marked) a.arena.markShared(h);
            std::atomic<int> given{0};
            std::atomic<bool> wrong{false};
            const int orphansBefore = a.orphans.load();
            const uint32_t orphanRootsBefore = a.orphanRoots.load();
            std::vector<std::thread> all;
            for (int u = 0; u < users; ++u) {
                all.emplace_back([&] {
                    // Use until the release is seen; the root must hold still under every use.
                    for (HandleArena::Hold use; (use = a.hold(h)).record;) {
                        if (a.rootUnder(use.record) != round) wrong = true;
                        std::this_thread::yield();
                        if (a.rootUnder(use.record) != round) wrong = true;
                        uint32_t root = 0;
                        if (a.letGo(use, root)) {
                            ++given;
                            if (root != round) wrong = true;
                        }
                    }
                });
            }
            uint32_t root = 0;
            Released released = a.release(h, root);
            if (released == Released::Last) {
                ++given;
                if (root != round) wrong = true;
            }
            for (auto& th : all) th.join();
            const int orphaned = a.orphans.load() - orphansBefore;
            if (a.orphanRoots.load() - orphanRootsBefore != static_cast<uint32_t>(orphaned) * round) wrong = true;
            ASSERT_FALSE(wrong.load()) << "round " << round << (marked ? ", marked shared" : "");
            ASSERT_EQ(given.load() + orphaned, 1) << "round " << round << (marked ? ", marked shared" : "");
        }
        EXPECT_EQ(a.arena.liveCount(), 0u);
    }
}

TEST(HandleArena, ARecordThreadsUseAtOnceBecomesShared) {
    // Users that meet on one record stop counting there: a later use sits in a slot.
    Rooted a(1 << 24);
    int64_t h = a.make(5);
    std::atomic<bool> stop{false};
    std::vector<std::thread> all;
    for (int u = 0; u < 4; ++u) {
        all.emplace_back([&] {
            while (!stop) {
                HandleArena::Hold use = a.hold(h);
                uint32_t ignored;
                if (use.record) a.letGo(use, ignored);
            }
        });
    }
    bool shared = false;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !shared && std::chrono::steady_clock::now() < deadline;) {
        HandleArena::Hold use = a.hold(h);
        shared = use.slot != nullptr;
        uint32_t ignored;
        EXPECT_FALSE(a.letGo(use, ignored));
    }
    stop = true;
    for (auto& th : all) th.join();
    EXPECT_TRUE(shared);
    a.releaseIdle(h);
    EXPECT_EQ(a.arena.liveCount(), 0u);
}

TEST(HandleArena, SlotsOfEndedThreadsServeNewOnes) {
    // More threads than there are blocks of slots, a few at a time: each
    // still holds the shared record in a slot of its own.
    Rooted a(1 << 24);
    int64_t h = a.make(9);
    a.arena.markShared(h);
    std::atomic<int> counted{0};
    for (int wave = 0; wave < 100; ++wave) {
        std::vector<std::thread> all;
        for (int t = 0; t < 50; ++t) {
            all.emplace_back([&] {
                HandleArena::Hold use = a.hold(h);
                if (!use.slot) ++counted;
                uint32_t ignored;
                a.letGo(use, ignored);
            });
        }
        for (auto& th : all) th.join();
    }
    EXPECT_EQ(counted.load(), 0);
    a.releaseIdle(h);
    EXPECT_EQ(a.arena.liveCount(), 0u);
}

TEST(HandleArena, RecordsOfExitedThreadsAreIssuedAgain) {
    Rooted a(1 << 26, 1 << 12, 256);
    for (int wave = 0; wave < 40; ++wave) {
        std::vector<std::thread> all;
        for (int t = 0; t < 50; ++t) all.emplace_back([&] { a.releaseIdle(a.make(1)); });
        for (auto& th : all) th.join();
    }
    // 2000 threads each took a batch of 256: without giving back what they
    // did not issue, half a million records would be committed.
    EXPECT_LE(a.arena.committedRecords(), std::size_t(1) << 16);
    EXPECT_EQ(a.arena.liveCount(), 0u);
}

TEST(HandleArena, AFullArenaThrowsAndThenReusesEarly) {
    Rooted a(1 << 20, 1 << 20, 64); // 1 MiB: 65536 records, less than the quarantine
    const std::size_t capacity = (std::size_t(1) << 20) / sizeof(InternObj);
    std::vector<int64_t> all;
    EXPECT_THROW(
        {
            for (;;) all.push_back(a.make(1));
        },
        std::bad_alloc);
    EXPECT_EQ(all.size(), capacity);
    EXPECT_EQ(a.arena.capacity(), capacity);
    for (int64_t h : all) a.releaseIdle(h);
    // With no room left, the oldest released records come back before their time.
    int64_t again = a.make(2);
    EXPECT_EQ(a.rootOf(again), 2u);
    EXPECT_EQ(a.arena.liveCount(), 1u);
}
