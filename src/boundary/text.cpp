#include "boundary/text.h"

#include <cstring>

#include "boundary/java_errors.h"
#include "common/utf.h"

namespace bexil::boundary {

std::u16string javaText(JNIEnv* env, jstring str) {
    const char* bytes = env->GetStringUTFChars(str, nullptr);
    if (bytes == nullptr) throw JavaPending(); // OutOfMemoryError pending
    std::u16string text = utf::fromModifiedUtf8(std::string_view(bytes, std::strlen(bytes)));
    env->ReleaseStringUTFChars(str, bytes);
    return text;
}

rt::Ref extractString(JNIEnv* env, jstring str) { return rt::newString(javaText(env, str)); }

jstring toJavaString(JNIEnv* env, std::u16string_view text) {
    std::string bytes = utf::toModifiedUtf8(text);
    jstring s = env->NewStringUTF(bytes.c_str());
    if (s == nullptr) throw JavaPending();
    return s;
}

jstring toJavaString(JNIEnv* env, const rt::Ref& str) {
    if (str.isNull()) return nullptr;
    return toJavaString(env, rt::toUtf16(str));
}

} // namespace bexil::boundary
