// The native memory of one Java API call: its arguments' texts and arrays,
// copied from Java before the managed call, then the result's payload that
// managed code writes, copied to Java after. Each thread keeps one buffer
// for its next call, up to KEEP bytes; a call made while another is under
// way on the same thread (a callback from .NET into Java) takes one of its
// own, so a buffer serves one call at a time.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace bexil::boundary::api {

class Staging {
public:
    // Kept between calls; larger ones are freed when their call ends.
    static constexpr std::size_t KEEP = std::size_t(4) << 20;
    // Every call has at least this much, for a result's text without a second crossing.
    static constexpr std::size_t FIRST = std::size_t(16) << 10;

    Staging() noexcept {
        data_ = SPARE.data;
        capacity_ = SPARE.capacity;
        SPARE.data = nullptr;
        SPARE.capacity = 0;
    }
    ~Staging() {
        if (SPARE.data == nullptr && capacity_ <= KEEP) {
            keep(data_, capacity_);
        } else {
            discard(data_);
        }
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    // Room for at least n bytes (what was there is not kept).
    char* reserve(std::size_t n) {
        if (n < FIRST) n = FIRST;
        if (n <= capacity_) return data_;
        std::size_t grown = capacity_ ? capacity_ : FIRST;
        while (grown < n) grown *= 2;
        void* p = std::malloc(grown);
        if (!p) throw std::bad_alloc();
        discard(data_);
        data_ = static_cast<char*>(p);
        capacity_ = grown;
        return data_;
    }

    char* data() const noexcept { return data_; }
    std::size_t capacity() const noexcept { return capacity_; }

private:
    // The thread's buffer between calls: read on every call, so plain data
    // of the static TLS model (a plain load); a thread key frees it when the
    // thread ends.
    struct Spare {
        char* data;
        std::size_t capacity;
        char* keyed; // the buffer the thread key frees, known here so keeping it again needs no call
    };
    static inline __attribute__((tls_model("initial-exec"))) thread_local Spare SPARE{};

    // Makes data the thread's buffer (the key learns of a new one).
    static void keep(char* data, std::size_t capacity) noexcept;
    // Frees a buffer (that the key then no longer names).
    static void discard(char* data) noexcept;

    char* data_ = nullptr;
    std::size_t capacity_ = 0;
};

} // namespace bexil::boundary::api
