/*
 * Records a failure as a kind plus the value that kind needs, and throws nothing until raise picks
 * the matching error.
 */
#include "boundary/native_failure.h"

#include <stdexcept>

#include "boundary/handles.h"
#include "boundary/java_errors.h"
#include "runtime/runtime.h"

namespace bexil::boundary {

void NativeFailure::notLive(jlong handle) {
    if (!empty()) return;
    kind_ = Kind::NotLive;
    handle_ = handle;
}

void NativeFailure::notAString(std::u16string_view javaType) {
    if (!empty()) return;
    kind_ = Kind::NotAString;
    javaType_ = javaType;
}

void NativeFailure::shortTypes() {
    if (empty()) kind_ = Kind::ShortTypes;
}

void NativeFailure::javaPending(JNIEnv* env) {
    // Taken and cleared even when an earlier failure is kept, since most JNI calls are forbidden
    // while an exception is pending. The reference is local, so raise must come within the same
    // native call.
    jthrowable pending = env->ExceptionOccurred();
    env->ExceptionClear();
    if (!empty()) return;
    kind_ = Kind::Java;
    java_ = pending;
}

void NativeFailure::raise() const {
    switch (kind_) {
    case Kind::NotLive:
        raiseNotLive(handle_);
    case Kind::NotAString:
        // A value that is not a Java string has no text: refused rather than read as one.
        rt::raise(rt::newArgumentError(
            rt::newString(u"a value typed " + javaType_ + u" must be passed as a java.lang.String")));
    case Kind::ShortTypes:
        rt::raise(rt::newIndexOutOfRange());
    case Kind::Java:
        throw JavaThrow::again(java_);
    case Kind::None:
        break;
    }
    // Reached with kind None: callers must have recorded a failure before calling raise.
    throw std::logic_error("bexil: a whole call stopped at an input that was read");
}

} // namespace bexil::boundary
