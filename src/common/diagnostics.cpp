/*
 * Writes diagnostic lines to standard error, times slow calls and turns a topic list into bits.
 * The UTF-16 form of line converts and flattens its text, then hands it to the byte form, which
 * adds the prefix and writes. A slow call's report takes the byte form directly. Neither form
 * looks at TOPICS, so callers test the topic first.
 */
#include "common/diagnostics.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "common/utf.h"

namespace bexil::diag {

namespace {

const char* nameOf(Topic topic) {
    switch (topic) {
    case Load: return "load";
    case Resolve: return "resolve";
    case Bind: return "bind";
    case Calls: return "calls";
    }
    return "?";
}

} // namespace

void line(Topic topic, std::string_view text) {
    std::string out = std::string("bexil[") + nameOf(topic) + "] ";
    out.append(text);
    out.push_back('\n');
    std::size_t done = 0;
    // A write may take only part of the bytes, so the loop goes on from done; an error drops the
    // rest of the line.
    while (done < out.size()) {
        ssize_t n = ::write(STDERR_FILENO, out.data() + done, out.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void line(Topic topic, std::u16string_view text) {
    std::string bytes = utf::toUtf8(text);
    for (char& c : bytes)
        if (c == '\n' || c == '\r') c = ' '; // one line each
    line(topic, std::string_view(bytes));
}

long long CallWatch::now() noexcept {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    // A start_ of 0 marks a watch that is off; the added 1 cancels out in finish's subtraction.
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec + 1; // never 0
}

void CallWatch::finish() noexcept {
    const long long took = now() - start_;
    if (took < SLOW_CALL_NS.load(std::memory_order_relaxed)) return;
    char took_ms[64];
    std::snprintf(took_ms, sizeof took_ms, " took %.1f ms", static_cast<double>(took) / 1e6);
    // The destructor calls this noexcept method, so an exception that escaped while the text is
    // built would end the process.
    try {
        std::string text = what_;
        if (!detail_.empty()) text += " " + utf::toUtf8(detail_);
        line(Calls, text + took_ms);
    } catch (...) {
        // no memory for the line: the call itself went on
    }
}

// "load, bind" gives 1 | 4 = 5, and empty words are skipped. On false, topics keeps the bits found
// before the unknown word.
bool parseTopics(std::string_view list, unsigned& topics, std::string& unknown) {
    topics = 0;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view word = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
        if (word.empty()) continue;
        if (word == "all") {
            topics |= AVAILABLE;
            continue;
        }
        unsigned found = 0;
        for (Topic t : {Load, Resolve, Bind, Calls})
            if (word == nameOf(t) && (AVAILABLE & t)) found = t;
        if (!found) {
            unknown = std::string(word);
            return false;
        }
        topics |= found;
    }
    return true;
}

} // namespace bexil::diag
