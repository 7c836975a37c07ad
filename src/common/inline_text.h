// UTF-16 text of a size known before it is written: inline (on the stack of
// its owner) while it fits, on the heap beyond. Texts of one call are short,
// and a heap allocation per call costs more than the rest of the copying.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bexil {

template <std::size_t N>
class InlineText {
public:
    static constexpr std::size_t INLINE = N;

    InlineText() noexcept = default;
    InlineText(const InlineText&) = delete;
    InlineText& operator=(const InlineText&) = delete;

    // Room for n code units, which the caller then writes; the text is those
    // n. The inline buffer serves every n up to N, so what was written there
    // stays when a smaller n is asked for next.
    char16_t* reserve(std::size_t n) {
        char16_t* out = inline_;
        if (n > N) {
            heap_.resize(n);
            out = heap_.data();
        }
        data_ = out;
        size_ = n;
        return out;
    }

    std::u16string_view view() const noexcept { return {data_, size_}; }

private:
    char16_t inline_[N];
    std::u16string heap_;
    const char16_t* data_ = inline_;
    std::size_t size_ = 0;
};

} // namespace bexil
