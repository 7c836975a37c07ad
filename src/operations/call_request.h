// Whole calls done by one managed operation each: the arguments as the
// managed code reads them (the layout of ArgumentSlot in
// src/runtime/managed/CallArguments.cs), and the operations over them.
// Objects are named by the records of their handles, held in use by the
// caller meanwhile (-1 for handle zero: the null-reference error object);
// a result goes straight into the slot of the record that will hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/inline_text.h"
#include "operations/type_resolver.h"
#include "runtime/runtime.h"

namespace bexil::ops {

struct ArgumentSlot {
    const char16_t* text; // typed text (not null), or null for a wrapper argument
    int32_t length;
    int32_t type;         // a JavaType code
    int32_t record;       // a wrapper argument's record
    int32_t unused;
};
static_assert(sizeof(ArgumentSlot) == 24, "the layout managed code reads");

struct ArgumentSlots {
    const ArgumentSlot* slots;
    std::size_t count;
};

// invokeNative (into record result) or invokeGenericNative (rendered into
// the holder's record unless the method is void; result is -1 then).
void invokeInto(int32_t target, std::u16string_view methodName, ArgumentSlots args, int32_t result, int32_t holder);

// invokeStaticNative (into record result) or invokeStaticGenericNative (into
// the holder's record; result is -1 then), on the class of that name in the
// assembly's record. False, with nothing done, when the assembly has no such class.
bool staticInvokeInto(int32_t assembly, std::u16string_view className, std::u16string_view methodName,
                      ArgumentSlots args, int32_t result, int32_t holder);

// createInstanceLib into record result.
void createInto(int32_t assembly, std::u16string_view className, ArgumentSlots args, int32_t result);

// accessNativeProperty (into record result; an empty targetType picks the
// property by name alone) or accessGenericNativeProperty (into the holder's
// record; result is -1 then).
void propertyInto(int32_t target, std::u16string_view propertyName, std::u16string_view targetType, int32_t result,
                  int32_t holder);

// mutateNativeProperty: the property of that name set to the value in the
// one slot given.
void mutateInto(int32_t target, std::u16string_view propertyName, ArgumentSlots value);

// The text of a string a call returned, or null.
struct StringResult {
    static constexpr std::size_t INLINE = 256;

    bool isNull = true;
    InlineText<INLINE> text;
};

// invokeForString: the method found by name alone on the target's type,
// called without arguments; its result, which must be a string or null.
void invokeForString(int32_t target, std::u16string_view methodName, StringResult& out);

// initHelper: a new result holder into record result.
void newHelperInto(int32_t result);

// Whether a record holds a result holder or null (what the holder check passes).
bool isHelperRecord(int32_t record);
// Whether a record holds an assembly or null (what the assembly check passes).
bool isAssemblyRecord(int32_t record);

} // namespace bexil::ops
