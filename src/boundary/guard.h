// The one frame shared by every entry point, and the failure convention of
// the guarded work. No C++ or managed exception leaves an entry point: each
// ends either with a value or with a Java exception pending.
#pragma once

#include <jni.h>

#include <new>
#include <string>
#include <utility>

#include "boundary/failure_output.h"
#include "boundary/java_errors.h"
#include "boundary/runtime_start.h"
#include "common/diagnostics.h"
#include "runtime/runtime.h"

namespace bexil::boundary {

// Writes the full text of a caught error to the console (or where the user
// chose), then raises InvalidOperationException with the message that
// compose makes of it.
template <typename Compose>
[[noreturn]] void failUnderConvention(const rt::Ref& error, Compose&& compose) {
    std::u16string fullText = rt::toUtf16(rt::exceptionToString(error));
    writeFailureText(fullText);
    rt::raise(rt::newInvalidOperation(rt::newString(compose(fullText))));
}

// Runs the guarded work of an entry point under the failure convention.
template <typename Compose, typename Work>
auto guarded(Compose&& compose, Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const rt::ManagedError& e) {
        failUnderConvention(e.exception(), compose);
    } catch (const std::bad_alloc&) {
        failUnderConvention(rt::newOutOfMemory(rt::newString(u"bexil: native memory exhausted")), compose);
    }
}

// Runs body and turns whatever escapes it into a Java exception and a
// default result: a pending Java exception is left as it is, a JavaThrow
// raised, anything else raised as the Java error that says what it was.
template <typename R, typename Body>
R javaFrame(JNIEnv* env, Body&& body) noexcept {
    try {
        return body();
    } catch (const JavaPending&) {
    } catch (const JavaThrow& t) {
        t.raise(env);
    } catch (const rt::StartError& e) {
        throwJava(env, "java/lang/IllegalStateException", e.what());
    } catch (const std::bad_alloc&) {
        throwJava(env, "java/lang/OutOfMemoryError", "bexil: native memory exhausted");
    } catch (const std::exception& e) {
        throwJava(env, "java/lang/IllegalStateException", e.what());
    } catch (...) {
        throwJava(env, "java/lang/IllegalStateException", "bexil: unknown native error");
    }
    return R();
}

// The frame of an entry point: starts the runtime on first use, runs the
// body as one call of this thread, and turns whatever escapes into a Java
// exception and a default result. The Java exception is made once the call
// has ended, since that runs Java code: a managed error's texts are read
// inside the call and leave it as a JavaThrow; every failure is raised by
// javaFrame, outside the call. A call that succeeds builds no failure.
// With the diagnostics switch's calls topic, a slow call is written with
// the entry point's name (the exported function's, after its JNI prefix).
template <typename R, typename Body>
R entryPoint(JNIEnv* env, Body&& body, const char* exported = __builtin_FUNCTION()) noexcept {
    diag::CallWatch watch(exported + sizeof "Java_org_orvane_net_Object_" - 1);
    return javaFrame<R>(env, [&]() -> R {
        startRuntime(env);
        rt::CallScope call;
        try {
            return body();
        } catch (const rt::ManagedError& e) {
            throw JavaThrow::net(e.exception());
        }
    });
}

// Concatenates UTF-16 pieces of a composed message.
inline std::u16string concat(std::initializer_list<std::u16string_view> parts) {
    std::u16string out;
    for (auto p : parts) out.append(p);
    return out;
}

} // namespace bexil::boundary
