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

// Element i of a Java array, as a new local reference. Every read of an
// element goes through here: another Java thread may set an element to null
// at any moment, and a null raises NullPointerException naming the parameter
// and the index, like "jParams[2]".
jobject readElement(JNIEnv* env, jobjectArray array, jsize i, const char* parameter);

// Checks that no element of a Java array is null, so that a null element is
// reported before any other error of the call.
void requireElementsNonNull(JNIEnv* env, jobjectArray array, const char* parameter);

// Leaves org.orvane.net.NetException pending for a managed exception.
void throwNetException(JNIEnv* env, const rt::Ref& exception) noexcept;

// Leaves a plain Java exception of the given class pending.
void throwJava(JNIEnv* env, const char* className, const char* message) noexcept;

} // namespace bexil::boundary
