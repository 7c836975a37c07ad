// Text between Java strings and managed strings, through JNI's modified UTF-8.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace bexil::boundary {

// The text of a Java string, decoded from GetStringUTFChars.
std::u16string javaText(JNIEnv* env, jstring str);

// The managed string for a Java string (never null: callers check first).
rt::Ref extractString(JNIEnv* env, jstring str);

// A Java string for UTF-16 text, through NewStringUTF.
jstring toJavaString(JNIEnv* env, std::u16string_view text);

// A Java string for a managed string; a null Ref gives a Java null.
jstring toJavaString(JNIEnv* env, const rt::Ref& str);

} // namespace bexil::boundary
