#include "boundary/text.h"

#include "boundary/java_errors.h"

namespace bexil::boundary {

static_assert(sizeof(jchar) == sizeof(char16_t), "a jchar is one UTF-16 code unit");

void JavaChars::read(JNIEnv* env, jstring str) {
    // A Java string's length and contents never change, so the region read
    // cannot fail; it raises nothing for a range inside the string. Empty
    // text (a property's type left out, say) needs no read at all.
    const auto n = static_cast<std::size_t>(env->GetStringLength(str));
    char16_t* out = text_.reserve(n);
    if (n > 0) env->GetStringRegion(str, 0, static_cast<jsize>(n), reinterpret_cast<jchar*>(out));
}

std::u16string_view TextStore::read(JNIEnv* env, jstring str) {
    const auto n = static_cast<std::size_t>(env->GetStringLength(str));
    char16_t* out;
    if (n <= INLINE - used_) {
        out = inline_ + used_;
        used_ += n;
    } else {
        heap_.push_back(std::unique_ptr<char16_t[]>(new char16_t[n]));
        out = heap_[heap_.size() - 1].get();
    }
    if (n > 0) env->GetStringRegion(str, 0, static_cast<jsize>(n), reinterpret_cast<jchar*>(out));
    return {out, n};
}

rt::Ref extractString(JNIEnv* env, jstring str) { return rt::newString(JavaChars(env, str).view()); }

jstring toJavaString(JNIEnv* env, std::u16string_view text) {
    static const jchar none = 0; // an empty view may have no data
    const jchar* chars = text.empty() ? &none : reinterpret_cast<const jchar*>(text.data());
    jstring s = env->NewString(chars, static_cast<jsize>(text.size()));
    if (s == nullptr) throw JavaPending(); // OutOfMemoryError pending
    return s;
}

} // namespace bexil::boundary
