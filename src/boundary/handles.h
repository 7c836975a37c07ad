// Handles: wrapping managed objects for Java, resolving wrappers, releasing.
#pragma once

#include <jni.h>

#include "runtime/runtime.h"

namespace bexil::boundary {

// A new handle holding obj (null included); never zero.
jlong wrap(rt::Ref obj);

// A new handle holding a new string of the text.
jlong wrapNewString(std::u16string_view text);

// The object behind a handle, as a Ref of the caller's own: a concurrent
// release cannot take it away. Zero yields the null-reference error object;
// a number that is not a live handle raises System.ObjectDisposedException.
rt::Ref resolveHandle(jlong handle);

// The object behind a wrapper's "plongObj" field.
rt::Ref extractObject(JNIEnv* env, jobject wrapper);

// Releases a handle; zero does nothing. A number that is not a live handle
// raises System.ObjectDisposedException. Calls already resolving it finish
// with its object; the last of them frees the root.
void releaseHandle(jlong handle);

} // namespace bexil::boundary
