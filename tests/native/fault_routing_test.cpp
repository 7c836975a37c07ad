#include "runtime/mono/fault_routing.h"

#include <gtest/gtest.h>

#include <cstdint>

using bexil::rt::mono::nearStackBottom;

// A fault address relative to a stack bottom, and whether Mono would take it
// for a hard stack overflow (and so the JVM must get it instead, outside
// managed code).
TEST(FaultRouting, FaultsOnEitherSideOfTheStackBottomWithinMonosReachAreTheJvms) {
    char* low = reinterpret_cast<char*>(std::uintptr_t{0x7f0000100000});
    struct Case {
        const char* what;
        std::intptr_t offset;
        bool near;
    } cases[] = {
        {"HotSpot's red zone, the first page", 0, true},
        {"HotSpot's yellow zone", 3 * 4096 + 100, true},
        {"the last byte of the low 64 KiB", 64 * 1024 - 1, true},
        {"the first byte above them", 64 * 1024, false},
        {"a polling page right under the stack (after its readable twin)", -2 * 4096, true},
        {"the first page under the stack", -4096, true},
        {"64 KiB under the stack", -64 * 1024, false},
        {"far down the stack", 512 * 1024, false},
        {"a null dereference", -static_cast<std::intptr_t>(0x7f0000100000) + 16, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.near, nearStackBottom(low + c.offset, low)) << c.what;
    }
}

TEST(FaultRouting, AThreadWhoseStackIsNotKnownKeepsEveryFaultForMono) {
    EXPECT_FALSE(nearStackBottom(reinterpret_cast<void*>(std::uintptr_t{0x1000}), nullptr));
    EXPECT_FALSE(nearStackBottom(nullptr, nullptr));
}
