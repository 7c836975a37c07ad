// For the build tools that write generated C#: the one command-line shape
// (TOOL OUTPUT), and the output written to OUTPUT.tmp and then renamed, so
// that a failed run never leaves half a file for the build to take.
#pragma once

#include <cstdio>
#include <string>

namespace bexil::generated {

// Runs write on the file argv[1]; the process's exit status.
inline int writeFile(int argc, char** argv, const char* tool, void (*write)(std::FILE* out)) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cs\n", tool);
        return 2;
    }
    std::string tmp = std::string(argv[1]) + ".tmp";
    std::FILE* out = std::fopen(tmp.c_str(), "w");
    if (!out) {
        std::perror(tmp.c_str());
        return 1;
    }
    write(out);
    if (std::fclose(out) != 0 || std::rename(tmp.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

} // namespace bexil::generated
