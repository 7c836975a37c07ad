#include "runtime/mono/stack_pages.h"

#include <gtest/gtest.h>

#include <string>

using bexil::rt::mono::unreadablePages;

// A thread stack as /proc/self/maps shows it once HotSpot and Mono have
// protected guard pages in its low pages: each protection splits the mapping.
TEST(StackPages, GuardPagesAreTheLowPagesOutsideReadableMappings) {
    const std::string maps =
        "7f0000000000-7f0000100000 r-xp 00000000 08:01 123  /usr/lib/libfoo.so\n"
        "7f0000100000-7f0000104000 ---p 00000000 00:00 0 \n"              // pages 0-3: HotSpot's zones
        "7f0000104000-7f0000105000 rw-p 00000000 00:00 0 \n"              // page 4
        "7f0000105000-7f000010d000 ---p 00000000 00:00 0 \n"              // pages 5-12: Mono's guard
        "7f000010d000-7f0000200000 rw-p 00000000 00:00 0  [stack:42]\n"; // pages 13 and up
    EXPECT_EQ(0x0fu | (0xffu << 5), unreadablePages(maps, 0x7f0000100000, 16, 4096));
}

TEST(StackPages, PagesInNoMappingAreUnreadableAndOddLinesAreSkipped) {
    const std::string maps =
        "not a mapping\n"
        "\n"
        "7f0000102000-7f0000110000 rw-p 00000000 00:00 0";  // no final line end
    EXPECT_EQ(0x3u, unreadablePages(maps, 0x7f0000100000, 16, 4096));
    EXPECT_EQ(0xffffu, unreadablePages("", 0x7f0000100000, 16, 4096));
    EXPECT_EQ(0u, unreadablePages("7f0000000000-7f0000200000 r--p 0 0 0", 0x7f0000100000, 16, 4096));
}
