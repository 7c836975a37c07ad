/*
 * Sends a failure's text to the destination held in FAILURE_OUTPUT, converting it to UTF-8 itself
 * only for standard error.
 */
#include "boundary/failure_output.h"

#include <unistd.h>

#include "common/utf.h"
#include "runtime/runtime.h"

namespace bexil::boundary {

void writeFailureText(const std::u16string& text) {
    switch (FAILURE_OUTPUT.load(std::memory_order_relaxed)) {
    case FailureOutput::Stdout:
        rt::consoleWriteLine(rt::newString(text));
        return;
    case FailureOutput::Stderr: {
        std::string line = utf::toUtf8(text);
        // Joined to the text so one write can carry both.
        line.push_back('\n');
        std::size_t done = 0;
        while (done < line.size()) {
            ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
            // A partial write continues from done; an error or zero ends the attempt without
            // telling the caller.
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
        return;
    }
    case FailureOutput::None:
        return;
    }
}

} // namespace bexil::boundary
