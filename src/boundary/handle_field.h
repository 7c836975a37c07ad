// The "plongObj" field of wrapper objects, where Java keeps their handles.
#pragma once

#include <jni.h>

namespace bexil::boundary {

// The handle in wrapper's "plongObj" field (a long). The field is found in
// the wrapper's own class, as GetFieldID finds it there; its ID is
// remembered for a few classes. A class without the field leaves the JVM's
// NoSuchFieldError pending and throws JavaPending. Leaves one local
// reference (the class) until the entry point returns.
jlong readHandleField(JNIEnv* env, jobject wrapper);

} // namespace bexil::boundary
