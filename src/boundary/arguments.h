// Reading Java argument arrays, and the typed arguments of a whole call as
// its managed operation reads them.
#pragma once

#include <jni.h>

#include "boundary/handles.h"
#include "boundary/java_type_names.h"
#include "boundary/native_failure.h"
#include "boundary/text.h"
#include "common/inline_vector.h"
#include "operations/call_request.h"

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

// extractObject where a failure has to wait: holds the record behind a
// wrapper, or keeps its failure (no "plongObj", a handle that is not live)
// and answers false, holding nothing.
bool extractObject(JNIEnv* env, jobject wrapper, HeldHandle& held, NativeFailure& failure);

// The arguments of a whole call as its managed operation reads them, in
// order: texts copied, wrappers' handles held. The first argument that
// cannot be read (a value that is not a Java string, a wrapper without
// "plongObj" or with a handle that is not live, a types list too short)
// ends the reading: its slot and the rest are marked unread, and its
// failure is kept, for the managed decoding raises the failures of the
// arguments before it first and then stops there (check).
class CallArguments {
public:
    // Values typed by their Java type names.
    CallArguments(JNIEnv* env, const ArrayElements& values, const TypeNames& types);
    // Wrapper objects only.
    explicit CallArguments(JNIEnv* env, const ArrayElements& wrappers);
    // One value typed by its Java type name (a property's new value).
    CallArguments(JNIEnv* env, jobject value, const TypeName& type);
    CallArguments(const CallArguments&) = delete;
    CallArguments& operator=(const CallArguments&) = delete;

    ops::ArgumentSlots slots() const noexcept { return {slots_.data(), slots_.size()}; }

    // What the whole call's outcome leaves to the caller inside the guard:
    // the kept failure when it stopped at an unread argument.
    void check(ops::Outcome outcome) const {
        if (outcome == ops::Outcome::Stopped) failure_.raise();
    }

private:
    bool read(JNIEnv* env, rt::ArgumentSlot& slot, jobject value, JavaType type, const TypeName* name);
    void unreadFrom(std::size_t first);

    NativeFailure failure_;
    TextStore texts_;
    InlineBlock<rt::ArgumentSlot, 8> slots_;
    InlineVector<HeldHandle, 4> held_;
};

} // namespace bexil::boundary
