// Where the failure convention writes a failure's full text: standard output
// through the runtime's console (the default), standard error, or nowhere,
// as the system property "org.orvane.net.failureOutput" chooses at start-up.
#pragma once

#include <atomic>
#include <string>

namespace bexil::boundary {

enum class FailureOutput : int { Stdout, Stderr, None };

inline std::atomic<FailureOutput> FAILURE_OUTPUT{FailureOutput::Stdout};

// Writes the text and a line end where the user chose.
void writeFailureText(const std::u16string& text);

} // namespace bexil::boundary
