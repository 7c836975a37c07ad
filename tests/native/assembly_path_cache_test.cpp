/*
 * Tests the path cache from one thread and from many: it must keep duplicates, empty strings and
 * append order, and a list already taken must not change with later appends. Each case measures
 * from the list size it finds at its start.
 */
#include "loading/assembly_path_cache.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// The singleton is process-wide: this test binary's cases share it and look
// only at what they append themselves.
TEST(AssemblyPathCache, KeepsEverythingInOrderAndCopiesAreSnapshots) {
    AssemblyPathCache* cache = AssemblyPathCache::getInstance();
    EXPECT_EQ(cache, AssemblyPathCache::getInstance());
    const std::size_t before = cache->getList().size();
    cache->addItem("/opt/a");
    cache->addItem("/opt/a");
    cache->addItem("");
    cache->addItem("/opt/caf\xC3\xA9");
    std::vector<std::string> snapshot = cache->getList();
    cache->addItem("/opt/later");
    // Four, not five: the append made after the copy must not show in it. The ASSERT also ends the
    // case before the indexing below could pass the end.
    ASSERT_EQ(snapshot.size(), before + 4);
    EXPECT_EQ(snapshot[before], "/opt/a");
    EXPECT_EQ(snapshot[before + 1], "/opt/a");
    EXPECT_EQ(snapshot[before + 2], "");
    EXPECT_EQ(snapshot[before + 3], "/opt/caf\xC3\xA9");
    EXPECT_EQ(cache->getList().size(), before + 5);
}

TEST(AssemblyPathCache, ConcurrentAppendsAndCopiesLoseNothing) {
    AssemblyPathCache* cache = AssemblyPathCache::getInstance();
    const std::size_t before = cache->getList().size();
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([cache, t] {
            for (int i = 0; i < 1000; ++i) {
                cache->addItem("/t" + std::to_string(t) + "/" + std::to_string(i));
                // Ten copies per thread, taken while other threads may be appending.
                if (i % 100 == 0) (void)cache->getList();
            }
        });
    }
    for (auto& th : threads) th.join();
    std::vector<std::string> all = cache->getList();
    ASSERT_EQ(all.size(), before + 16000);
    // Each thread's appends keep their own order.
    for (int t = 0; t < 16; ++t) {
        int next = 0;
        // The trailing slash keeps thread 1's prefix, /t1/, from also matching the entries of
        // threads 10 to 15.
        std::string prefix = "/t" + std::to_string(t) + "/";
        for (std::size_t i = before; i < all.size(); ++i)
            if (all[i].rfind(prefix, 0) == 0) EXPECT_EQ(all[i], prefix + std::to_string(next++));
        EXPECT_EQ(next, 1000);
    }
}
