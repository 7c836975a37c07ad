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
    Bind = 4,    // the member a call chose the first time, and why (written by managed code)
    Calls = 8,   // calls that took at least SLOW_CALL_NS
};

// The topics this build writes; the others are refused by name.
inline constexpr unsigned AVAILABLE = Load | Resolve | Bind | Calls;

inline std::atomic<unsigned> TOPICS{0};

inline bool on(Topic topic) { return (TOPICS.load(std::memory_order_relaxed) & topic) != 0; }

// The slow-call threshold, in nanoseconds.
inline std::atomic<long long> SLOW_CALL_NS{100'000'000};

// Times a call while the calls topic is on, and writes it when it took at
// least the threshold: "bexil[calls] what detail took 152.3 ms". The
// detail's text must outlive the watch.
class CallWatch {
public:
    explicit CallWatch(const char* what, std::u16string_view detail = {}) noexcept
        : what_(what), detail_(detail), start_(on(Calls) ? now() : 0) {}
    ~CallWatch() {
        if (start_ != 0) finish();
    }
    CallWatch(const CallWatch&) = delete;
    CallWatch& operator=(const CallWatch&) = delete;

private:
    static long long now() noexcept;
    void finish() noexcept;

    const char* what_;
    std::u16string_view detail_;
    long long start_;
};

// Writes "bexil[topic] text" and a line end to standard error.
void line(Topic topic, std::string_view text);
void line(Topic topic, std::u16string_view text);

// The topics a comma-separated list names ("load,resolve", "all" for every
// available one, "" for none); false with the first unknown or unavailable
// word in unknown.
bool parseTopics(std::string_view list, unsigned& topics, std::string& unknown);

} // namespace bexil::diag
