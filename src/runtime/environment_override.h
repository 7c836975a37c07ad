// An environment variable set for the length of a runtime's start-up (the
// runtime reads it then), and put back afterwards, so child processes see
// what the user set. A variable replaced in place leaves the environment
// array alone. One that was absent is added and removed again; glibc keeps
// the old array when it makes a larger one, so a getenv on another thread
// meanwhile still reads valid memory.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

namespace bexil::rt {

class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const char* value) : name_(name) {
        const char* current = std::getenv(name);
        if (current && std::strcmp(current, value) == 0) return;
        hadValue_ = current != nullptr;
        if (hadValue_) saved_ = current;
        changed_ = setenv(name, value, 1) == 0;
    }
    ~EnvironmentOverride() {
        if (!changed_) return;
        if (hadValue_) setenv(name_, saved_.c_str(), 1);
        else unsetenv(name_);
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    const char* name_;
    std::string saved_;
    bool hadValue_ = false;
    bool changed_ = false;
};

} // namespace bexil::rt
