#include "boundary/handle_arena.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using bexil::boundary::HandleArena;
using bexil::boundary::InternObj;

TEST(HandleArena, HandlesAreNonZeroBelow4GiBAndNameTheirRecord) {
    HandleArena arena(1 << 24);
    std::vector<int64_t> handles;
    for (uint32_t i = 1; i <= 1000; ++i) handles.push_back(HandleArena::getAsLong(arena.allocate(i)));
    for (uint32_t i = 0; i < handles.size(); ++i) {
        int64_t h = handles[i];
        ASSERT_NE(h, 0);
        ASSERT_LT(static_cast<uint64_t>(h), uint64_t(1) << 32);
        // The low 32 bits, widened as unsigned, name the record again.
        auto widened = static_cast<int64_t>(static_cast<uint32_t>(h));
        ASSERT_EQ(arena.find(widened), arena.find(h));
        ASSERT_EQ(arena.find(h)->root.load(), i + 1);
    }
    EXPECT_EQ(std::set<int64_t>(handles.begin(), handles.end()).size(), handles.size());
}

TEST(HandleArena, RefusesNumbersThatAreNotLiveRecords) {
    HandleArena arena(1 << 24);
    int64_t h = HandleArena::getAsLong(arena.allocate(7));
    EXPECT_EQ(arena.find(h + 1), nullptr);                   // misaligned
    EXPECT_EQ(arena.find(h + 16 * 100000), nullptr);         // beyond what was committed
    EXPECT_EQ(arena.find(0x12345678), nullptr);              // foreign
    EXPECT_EQ(arena.find(-1), nullptr);
    uint32_t root = 0;
    ASSERT_TRUE(arena.release(arena.find(h), root));
    EXPECT_EQ(root, 7u);
    EXPECT_EQ(arena.find(h), nullptr); // released
}

TEST(HandleArena, ReusesReleasedRecordsLateAndDoesNotGrowUnderChurn) {
    HandleArena arena(1 << 24, 64);
    int64_t first = HandleArena::getAsLong(arena.allocate(1));
    uint32_t root;
    arena.release(arena.find(first), root);
    // The released record is not handed out again at once.
    for (int i = 0; i < 64; ++i) {
        int64_t h = HandleArena::getAsLong(arena.allocate(2));
        EXPECT_NE(h, first);
        arena.release(arena.find(h), root);
    }
    std::size_t committed = arena.committedRecords();
    for (int i = 0; i < 1000000; ++i) {
        int64_t h = HandleArena::getAsLong(arena.allocate(3));
        arena.release(arena.find(h), root);
    }
    EXPECT_EQ(arena.committedRecords(), committed);
    EXPECT_EQ(arena.liveCount(), 0u);
}

TEST(HandleArena, ReleasingTwiceIsRefusedAndAFullArenaThrows) {
    HandleArena arena(1 << 20, 0); // 1 MiB: 65536 records
    int64_t h = HandleArena::getAsLong(arena.allocate(1));
    InternObj* r = arena.find(h);
    uint32_t root;
    EXPECT_TRUE(arena.release(r, root));
    EXPECT_FALSE(arena.release(r, root));
    std::vector<InternObj*> all;
    EXPECT_THROW(
        {
            for (;;) all.push_back(arena.allocate(1));
        },
        std::bad_alloc);
    EXPECT_EQ(all.size(), (std::size_t(1) << 20) / sizeof(InternObj));
}

TEST(HandleArena, ConcurrentAllocateAndReleaseLoseNothing) {
    HandleArena arena(1 << 26, 128);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&arena, t] {
            std::vector<int64_t> mine;
            for (int i = 0; i < 50000; ++i) {
                mine.push_back(HandleArena::getAsLong(arena.allocate(static_cast<uint32_t>(t + 1))));
                if (mine.size() > 100) {
                    uint32_t root;
                    ASSERT_TRUE(arena.release(arena.find(mine.front()), root));
                    ASSERT_EQ(root, static_cast<uint32_t>(t + 1));
                    mine.erase(mine.begin());
                }
            }
            for (int64_t h : mine) {
                uint32_t root;
                ASSERT_TRUE(arena.release(arena.find(h), root));
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(arena.liveCount(), 0u);
}
