// Raising Java exceptions from native code.
#pragma once

#include <jni.h>

#include <exception>
#include <string>

#include "runtime/runtime.h"

namespace bexil::boundary {

// Thrown in C++ when a Java exception is already pending: the entry point
// returns at once and leaves it to the JVM.
struct JavaPending : std::exception {
    const char* what() const noexcept override { return "Java exception pending"; }
};

// A Java exception for an entry point to raise once its call has ended:
// making a Java exception runs Java code, which a thread inside a call must
// not do (a managed collection would wait for it). The texts of a managed
// exception are read while the call still runs.
class JavaThrow : public std::exception {
public:
    JavaThrow() = default;
    // A Java exception of the given class (JNI name) and message.
    JavaThrow(const char* className, std::string message) : className_(className), message_(std::move(message)) {}
    // org.orvane.net.NetException for a managed exception.
    static JavaThrow net(const rt::Ref& exception);
    // A Java exception taken from the JVM earlier in this native call (a
    // local reference), raised again as it is.
    static JavaThrow again(jthrowable kept);

    const char* what() const noexcept override { return "Java exception to raise"; }
    bool empty() const noexcept { return className_ == nullptr && !net_ && kept_ == nullptr; }
    // Leaves the exception pending, unless one already is.
    void raise(JNIEnv* env) const noexcept;

private:
    const char* className_ = nullptr;
    std::string message_;
    bool net_ = false;
    std::u16string netMessage_, netType_;
    jthrowable kept_ = nullptr;
};

// Raises java.lang.NullPointerException naming the parameter (as JavaThrow).
[[noreturn]] void throwNullPointer(JNIEnv* env, const char* parameter);

inline void requireNonNull(JNIEnv* env, jobject obj, const char* parameter) {
    if (obj == nullptr) throwNullPointer(env, parameter);
}

// Element i (below the array's length) of a Java array, as a new local
// reference. Every read of an element goes through here: another Java thread
// may set an element to null at any moment, and a null raises
// NullPointerException naming the parameter and the index, like "jParams[2]".
jobject readElement(JNIEnv* env, jobjectArray array, jsize i, const char* parameter);

// Leaves a plain Java exception of the given class pending. Runs Java code:
// only outside a call.
void throwJava(JNIEnv* env, const char* className, const char* message) noexcept;

} // namespace bexil::boundary
