/*
 * Checks that one StartOnce runs a single start function and keeps its outcome. A failure is
 * stored as text and raised as StartError by later runs too; a success lets every caller through.
 * Each test needs its own StartOnce, since an outcome sticks.
 */
#include "runtime/start_once.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using bexil::rt::StartError;
using bexil::rt::StartOnce;

TEST(StartOnce, AFailedStartIsNeverTriedAgainAndEveryCallRaisesItsText) {
    StartOnce once;
    int tries = 0;
    auto failing = [&] {
        ++tries;
        throw StartError("mono_jit_init_version failed: status 3");
    };
    for (int call = 0; call < 3; ++call) {
        try {
            once.run(failing);
            FAIL() << "a failed start must raise";
        } catch (const StartError& e) {
            EXPECT_EQ(std::string("mono_jit_init_version failed: status 3"), e.what());
        }
    }
    EXPECT_EQ(1, tries);
    EXPECT_FALSE(once.done());
}

TEST(StartOnce, OtherErrorsAreRemembered) {
    StartOnce once;
    EXPECT_THROW(once.run([] { throw std::runtime_error("no thread key"); }), StartError);
    try {
        // This start would succeed, yet the call must still raise the first error's text.
        once.run([] {});
        FAIL() << "the first failure stands";
    } catch (const StartError& e) {
        EXPECT_EQ(std::string("no thread key"), e.what());
    }
}

TEST(StartOnce, ConcurrentFirstCallsStartOnce) {
    StartOnce once;
    std::atomic<int> starts{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            once.run([&] {
                // Holds the first start open so the other threads' calls overlap it.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++starts;
            });
            // Threads that did not run the start must also return only once it has finished.
            EXPECT_TRUE(once.done());
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(1, starts.load());
}
