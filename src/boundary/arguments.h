// Reading Java argument arrays and typed Java values into managed values.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"

namespace bexil::boundary {

// The array readers take the parameter's name for the NullPointerException
// of an element found null where it is read.

// The texts of a Java String[], in index order.
std::vector<std::u16string> extractJStringArray(JNIEnv* env, jobjectArray jarr, const char* parameter);

// object[] of the objects behind the wrappers of a Java array, in order.
rt::Ref extractJarray(JNIEnv* env, jobjectArray jarr, const char* parameter);

// One value typed by its Java type name: a wrapper's object, or the text of
// a Java string decoded by its type name.
rt::Ref decodeValue(JNIEnv* env, std::u16string_view javaTypeName, jobject value);

// object[] of the values of jarr typed by types; a types list shorter than
// jarr fails with an index error where the first missing entry is needed.
rt::Ref extractParameterArray(JNIEnv* env, jobjectArray jarr, const char* parameter,
                              const std::vector<std::u16string>& types);

} // namespace bexil::boundary
