// Which of a stack's low pages cannot be read, told from the text of
// /proc/self/maps: the way to ask when process_vm_readv is refused (as some
// seccomp profiles do). A protected guard page is a mapping of its own
// whose permissions lack "r".
#pragma once

#include <cstdint>
#include <string_view>

namespace bexil::rt::mono {

// Bit i set when page i from low (of pageSize bytes) lies in no mapping or
// in one without read permission; pages must be at most 32.
inline uint32_t unreadablePages(std::string_view maps, std::uintptr_t low, int pages, std::uintptr_t pageSize) {
    uint32_t readable = 0;
    const std::uintptr_t high = low + static_cast<std::uintptr_t>(pages) * pageSize;
    while (!maps.empty()) {
        std::size_t end = maps.find('\n');
        std::string_view line = maps.substr(0, end);
        maps = end == std::string_view::npos ? std::string_view() : maps.substr(end + 1);
        // "start-end perms ..." in hexadecimal
        std::uintptr_t from = 0, to = 0;
        std::size_t i = 0;
        auto hex = [&](std::uintptr_t& out) {
            std::size_t begin = i;
            for (; i < line.size(); ++i) {
                char c = line[i];
                int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
                if (d < 0) break;
                out = out * 16 + static_cast<std::uintptr_t>(d);
            }
            return i > begin;
        };
        if (!hex(from) || i >= line.size() || line[i++] != '-' || !hex(to)) continue;
        if (i + 1 >= line.size() || line[i] != ' ' || line[i + 1] != 'r') continue;
        if (to <= low || from >= high) continue;
        for (int p = 0; p < pages; ++p) {
            std::uintptr_t page = low + static_cast<std::uintptr_t>(p) * pageSize;
            if (page >= from && page < to) readable |= 1u << p;
        }
    }
    const uint32_t all = pages >= 32 ? 0xffffffffu : (1u << pages) - 1;
    return all & ~readable;
}

} // namespace bexil::rt::mono
