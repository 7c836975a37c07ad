// Reading Java argument arrays, and decoding typed Java arguments into
// managed values.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

#include "boundary/handles.h"
#include "boundary/java_type_names.h"
#include "boundary/text.h"
#include "common/inline_vector.h"
#include "operations/call_request.h"
#include "runtime/runtime.h"

namespace bexil::boundary {

// The elements of a Java array, each read once, in index order, as local
// references that live until the entry point returns. Another Java thread may set
// an element to null at any moment: a null element raises
// NullPointerException naming the parameter and the index, like "jParams[2]".
class ArrayElements {
public:
    ArrayElements(JNIEnv* env, jobjectArray array, const char* parameter);
    ArrayElements(const ArrayElements&) = delete;
    ArrayElements& operator=(const ArrayElements&) = delete;

    std::size_t size() const noexcept { return elements_.size(); }
    jobject operator[](std::size_t i) const noexcept { return elements_[i]; }

private:
    InlineVector<jobject, 8> elements_;
};

// The Java type names of a String[], read once in index order (a null
// element refused as above).
using TypeNames = InlineVector<TypeName, 8>;
void extractJStringArray(JNIEnv* env, jobjectArray jarr, const char* parameter, TypeNames& out);

// object[] of the objects behind the wrappers of a Java array, in order.
rt::Ref extractJarray(JNIEnv* env, const ArrayElements& wrappers);

// One value typed by its Java type name.
rt::Ref decodeValue(JNIEnv* env, const TypeName& type, jobject value);

// object[] of the values typed by types; a types list shorter than the
// values fails with an index error where the first missing entry is needed.
rt::Ref extractParameterArray(JNIEnv* env, const ArrayElements& values, const TypeNames& types);

// The typed arguments of a call as one managed operation reads them: texts
// copied, wrappers' handles held. Made only when no argument would fail on
// the native side of decoding (a value that is not a Java string, a wrapper
// without "plongObj" or with a handle that is not live, a types list too
// short): ready() is false then, and the caller decodes the arguments one by
// one (extractParameterArray), which raises that failure in its place, after
// the failures of the arguments before it.
class CallArguments {
public:
    CallArguments(JNIEnv* env, const ArrayElements& values, const TypeNames& types);
    // One value typed by its Java type name (a property's new value).
    CallArguments(JNIEnv* env, jobject value, const TypeName& type);
    CallArguments(const CallArguments&) = delete;
    CallArguments& operator=(const CallArguments&) = delete;

    bool ready() const noexcept { return ready_; }
    ops::ArgumentSlots slots() const noexcept { return {slots_.data(), slots_.size()}; }

private:
    bool read(JNIEnv* env, const ArrayElements& values, const TypeNames& types);
    bool readOne(JNIEnv* env, ops::ArgumentSlot& slot, jobject value, const TypeName& type);

    TextStore texts_;
    InlineBlock<ops::ArgumentSlot, 8> slots_;
    InlineVector<HeldHandle, 4> held_;
    bool ready_;
};

} // namespace bexil::boundary
