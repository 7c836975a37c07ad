// Text between Java strings and managed strings, as UTF-16 code units: Java
// strings hold UTF-16, so the text crosses unchanged (NUL and emoji included).
#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <string_view>

#include "common/inline_text.h"
#include "common/inline_vector.h"

#include "runtime/runtime.h"

namespace bexil::boundary {

// The UTF-16 text of a Java string, copied by GetStringLength and
// GetStringRegion into a buffer of its own: inline for short text, on the
// heap beyond. Not copyable: views into it point at the inline buffer.
class JavaChars {
public:
    static constexpr std::size_t INLINE = 96;

    JavaChars() noexcept = default;
    JavaChars(JNIEnv* env, jstring str) { read(env, str); }
    JavaChars(const JavaChars&) = delete;
    JavaChars& operator=(const JavaChars&) = delete;

    // Replaces the text with that of str (never null: callers check first).
    void read(JNIEnv* env, jstring str);

    std::u16string_view view() const noexcept { return text_.view(); }

private:
    InlineText<INLINE> text_;
};

// The texts of several Java strings, kept together for one call: in an
// inline buffer while they fit, each further one on the heap. Views stay
// valid while the store lives.
class TextStore {
public:
    static constexpr std::size_t INLINE = 256;

    TextStore() noexcept = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    // The text of str (never null), copied into the store.
    std::u16string_view read(JNIEnv* env, jstring str);

private:
    char16_t inline_[INLINE];
    std::size_t used_ = 0;
    InlineVector<std::unique_ptr<char16_t[]>, 2> heap_;
};

// The managed string for a Java string (never null: callers check first).
rt::Ref extractString(JNIEnv* env, jstring str);

// A Java string for UTF-16 text.
jstring toJavaString(JNIEnv* env, std::u16string_view text);

} // namespace bexil::boundary
