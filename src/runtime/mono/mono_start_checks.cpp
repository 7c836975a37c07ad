// What could make Mono end the process while it starts, checked or at least
// named. Mono reads MONO_DEBUG at start-up and, for an option it does not
// know, prints its list of options and calls exit(1), ending the JVM with
// it: the options are checked first with Mono's own parser, and a start
// that would end so fails instead, naming the variable. Anything else that
// exits during the start is named on stderr as it happens.
#include <cstdlib>
#include <cstdio>
#include <mutex>
#include <string>

#include "runtime/mono/mono_host.h"

extern "C" {
// Mono 6.8's parser of one MONO_DEBUG option (exported, not in Debian's
// headers): true for an option it knows, which it also takes into effect,
// as the start-up would.
int mini_parse_debug_option(const char* option);
}

namespace bexil::rt::mono {

namespace {

volatile bool STARTING = false;

void nameExitDuringStart() {
    if (!STARTING) return;
    std::fputs("bexil: the Mono runtime ended the process while it started; its own message, if any, is above "
               "(MONO_* environment variables such as MONO_DEBUG, MONO_GC_PARAMS and MONO_GC_DEBUG change how it starts)\n",
               stderr);
}

} // namespace

void checkStartEnvironment() {
    const char* debug = std::getenv("MONO_DEBUG");
    if (!debug) return;
    std::string unknown;
    std::string all(debug);
    std::size_t from = 0;
    while (from <= all.size()) {
        std::size_t comma = all.find(',', from);
        std::string option = all.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (!mini_parse_debug_option(option.c_str())) unknown += (unknown.empty() ? "'" : ", '") + option + "'";
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (!unknown.empty())
        startFailure("MONO_DEBUG=" + all + " holds options that Mono does not know (" + unknown +
                     "), for which it would end the process; correct or unset MONO_DEBUG");
}

void watchExitDuringStart(bool starting) {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(&nameExitDuringStart); });
    STARTING = starting;
}

} // namespace bexil::rt::mono
