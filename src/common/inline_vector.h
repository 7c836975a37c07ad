// A vector that keeps its first N elements inline (on the stack of its
// owner) and only the rest on the heap: the argument lists of one call are
// short, and a heap allocation per call costs more than the rest of the
// bookkeeping.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace bexil {

template <typename T, std::size_t N>
class InlineVector {
public:
    InlineVector() noexcept = default;
    ~InlineVector() {
        for (std::size_t i = 0; i < size_ && i < N; ++i) slot(i)->~T();
    }
    InlineVector(const InlineVector&) = delete;
    InlineVector& operator=(const InlineVector&) = delete;

    void push_back(T value) {
        if (size_ < N) new (slot(size_)) T(std::move(value));
        else heap_.push_back(std::move(value));
        ++size_;
    }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    T& operator[](std::size_t i) noexcept { return i < N ? *slot(i) : heap_[i - N]; }
    const T& operator[](std::size_t i) const noexcept { return i < N ? *slot(i) : heap_[i - N]; }
    void reserve(std::size_t n) {
        if (n > N) heap_.reserve(n - N);
    }

private:
    // Elements are made only when pushed: the unused room costs nothing.
    T* slot(std::size_t i) noexcept { return std::launder(reinterpret_cast<T*>(storage_)) + i; }
    const T* slot(std::size_t i) const noexcept { return std::launder(reinterpret_cast<const T*>(storage_)) + i; }

    alignas(T) unsigned char storage_[N * sizeof(T)];
    std::vector<T> heap_;
    std::size_t size_ = 0;
};

// N elements inline, or all of them on the heap: one contiguous block of a
// size fixed when it is made, for native memory that managed code reads.
template <typename T, std::size_t N>
class InlineBlock {
public:
    explicit InlineBlock(std::size_t n) : size_(n) {
        if (n > N) heap_.resize(n);
    }
    InlineBlock(const InlineBlock&) = delete;
    InlineBlock& operator=(const InlineBlock&) = delete;

    T* data() noexcept { return size_ > N ? heap_.data() : inline_.data(); }
    const T* data() const noexcept { return size_ > N ? heap_.data() : inline_.data(); }
    std::size_t size() const noexcept { return size_; }
    T& operator[](std::size_t i) noexcept { return data()[i]; }

private:
    std::array<T, N> inline_; // the caller fills every element it uses
    std::vector<T> heap_;
    std::size_t size_;
};

} // namespace bexil
