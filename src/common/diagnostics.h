// The diagnostics switch: topics whose lines go to standard error, each
// line "bexil[topic] ..." in one write. Off by default; a topic that is off
// costs one load and a branch.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace bexil::diag {

enum Topic : unsigned {
    Load = 1,    // which library, runtime and assemblies were loaded, from where
    Resolve = 2, // each assembly the resolve handler was asked for, and the paths it tried
    Bind = 4,    // the member a call chose, and why
    Calls = 8,   // calls that took longer than the slow-call threshold
};

// The topics this build writes; the others are refused by name.
inline constexpr unsigned AVAILABLE = Load | Resolve;

inline std::atomic<unsigned> TOPICS{0};

inline bool on(Topic topic) { return (TOPICS.load(std::memory_order_relaxed) & topic) != 0; }

// Writes "bexil[topic] text" and a line end to standard error.
void line(Topic topic, std::string_view text);
void line(Topic topic, std::u16string_view text);

// The topics a comma-separated list names ("load,resolve", "all" for every
// available one, "" for none); false with the first unknown or unavailable
// word in unknown.
bool parseTopics(std::string_view list, unsigned& topics, std::string& unknown);

} // namespace bexil::diag
