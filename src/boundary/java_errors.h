// Raising Java exceptions from native code.
#pragma once

#include <jni.h>

#include <exception>

#include "runtime/runtime.h"

namespace bexil::boundary {

// Thrown in C++ when a Java exception is already pending: the entry point
// returns at once and leaves it to the JVM.
struct JavaPending : std::exception {
    const char* what() const noexcept override { return "Java exception pending"; }
};

// Throws JavaPending if the JVM has an exception pending.
void checkPending(JNIEnv* env);

// Raises java.lang.NullPointerException naming the parameter, then JavaPending.
[[noreturn]] void throwNullPointer(JNIEnv* env, const char* parameter);

inline void requireNonNull(JNIEnv* env, jobject obj, const char* parameter) {
    if (obj == nullptr) throwNullPointer(env, parameter);
}

// Checks that no element of a Java array is null; the NullPointerException
// names the parameter and the index, like "jParams[2]".
void requireElementsNonNull(JNIEnv* env, jobjectArray array, const char* parameter);

// Leaves org.orvane.net.NetException pending for a managed exception.
void throwNetException(JNIEnv* env, const rt::Ref& exception) noexcept;

// Leaves a plain Java exception of the given class pending.
void throwJava(JNIEnv* env, const char* className, const char* message) noexcept;

} // namespace bexil::boundary
