// A failure found while reading a Java input that the entry point's order
// puts after managed work (an argument after the target's type, the
// assembly after the holder check): kept here, and raised once the whole
// call reports that it reached that input (shared::Stopped), so every
// failure before it comes first.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace bexil::boundary {

class NativeFailure {
public:
    // The failures an input can have, each raised as the entry point always
    // raised it. The first one kept is the one raised.
    void notLive(jlong handle);                      // System.ObjectDisposedException naming the handle
    void notAString(std::u16string_view javaType);   // System.ArgumentException naming the type
    void shortTypes();                               // System.IndexOutOfRangeException
    void javaPending(JNIEnv* env);                   // the pending Java exception (NoSuchFieldError), taken
    bool empty() const noexcept { return kind_ == Kind::None; }

    // Raises it: a managed error as rt::ManagedError, a Java one as JavaThrow.
    [[noreturn]] void raise() const;

private:
    enum class Kind { None, NotLive, NotAString, ShortTypes, Java };
    Kind kind_ = Kind::None;
    jlong handle_ = 0;
    std::u16string javaType_;
    jthrowable java_ = nullptr;
};

} // namespace bexil::boundary
