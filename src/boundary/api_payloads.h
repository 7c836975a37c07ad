// The texts and arrays of Java API calls between Java and native memory:
// the arguments' copied in before the managed call, each with one JNI copy
// of the whole text or array, and a result's made into its Java object
// after the call. Both run outside the call (they are JNI work).
#pragma once

#include <jni.h>

#include <cstdint>

#include "boundary/api_frame.h"
#include "boundary/api_staging.h"
#include "common/inline_vector.h"

namespace bexil::boundary::api {

// A primitive array argument of at least DIRECT_BYTES: managed code makes
// and pins the .NET array first (ApiPrepareArrays), and one JNI copy fills
// it straight from Java, with no copy in between.
constexpr std::size_t DIRECT_BYTES = std::size_t(64) << 10;
struct DirectArray {
    Slot* slot;
    jsize ref; // its index among the call's Java objects
};
using DirectArrays = InlineVector<DirectArray, 2>;

// Copies the payload of every argument slot that has one from the Java
// object refs[bits] into staging; the slot's data becomes the copy's
// address. A held array's handles are copied as they are. A callback's Java
// object gets a global reference (data), which managed code owns. A large
// primitive array is only marked (extra -1) and listed in direct.
void copyArgumentPayloads(JNIEnv* env, Slot* slots, int32_t count, jobjectArray refs, Staging& staging,
                          DirectArrays& direct);

// The bytes a slot's payload (a text, an array's elements, a String[]'s
// packed chars) takes in native memory, 8-aligned; 0 for a slot without one.
std::size_t payloadSize(const Slot& s);

// Copies a slot's payload from its Java object into to, with one JNI copy;
// the slot's data becomes to. False for a tag without a payload, or with a
// Java exception pending.
bool copyPayloadInto(JNIEnv* env, Slot& s, jobject from, char* to) noexcept;

// Fills each direct array from its Java array, once managed code has
// pinned it (its slot's data is the address of its elements).
void copyDirectArrays(JNIEnv* env, jobjectArray refs, const DirectArrays& direct);

// The Java object of the result slot's payload in staging: a String (of a
// text, or of the type name of a value without a Java value), a primitive
// array, or the packed char[] of a String[]; null for a slot without one.
jobject resultObject(JNIEnv* env, const Frame& f, const char* payload);

} // namespace bexil::boundary::api
