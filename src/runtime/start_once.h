// A start-up that runs once per process. Later calls wait for the first to
// finish, then return, or raise its failure again with the same text: a
// runtime is never started twice in one process.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <string>

#include "runtime/runtime.h"

namespace bexil::rt {

class StartOnce {
public:
    bool done() const noexcept { return done_.load(std::memory_order_acquire); }

    template <typename Start>
    void run(Start&& start) {
        if (done()) return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (done()) return;
        if (!tried_) {
            tried_ = true;
            try {
                start();
                done_.store(true, std::memory_order_release);
                return;
            } catch (const StartError& e) {
                failure_ = e.what();
            } catch (const std::exception& e) {
                failure_ = e.what();
            } catch (...) {
                failure_ = "unknown error";
            }
        }
        throw StartError(failure_);
    }

private:
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    bool tried_ = false;
    std::string failure_;
};

} // namespace bexil::rt
