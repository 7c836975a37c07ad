#include "common/diagnostics.h"

#include <unistd.h>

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
