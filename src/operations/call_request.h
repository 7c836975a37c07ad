// The whole calls: each entry point's managed work as one runtime operation
// (WholeCalls.cs), over the arguments as the managed code reads them
// (ArgumentSlot, runtime/shared_layout.h). Objects are named by the records
// of their handles, held in use by the caller meanwhile
// (shared::HandleZeroRecord for handle zero: the null-reference error
// object); a result goes straight into the slot of the record that will
// hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/inline_text.h"
#include "runtime/shared_layout.h"

namespace bexil::ops {

struct ArgumentSlots {
    const rt::ArgumentSlot* slots;
    std::size_t count;
};

// What a whole call reports besides success, left to the caller to raise:
// it stopped at an argument (or an assembly) the caller could not read, whose
// failure the caller kept; the result holder or the assembly, checked before
// the guarded work, holds an object of another kind.
enum class Outcome : int32_t {
    Done = rt::shared::Done,
    Stopped = rt::shared::Stopped,
    NotAHolder = rt::shared::NotAHolder,
    NotAnAssembly = rt::shared::NotAnAssembly,
};

// The result record of a call that renders into a holder instead, and the
// holder record of a call that has none (read only with INTO_HOLDER).
inline constexpr int32_t INTO_HOLDER = -1;
inline constexpr int32_t NO_HOLDER = -1;

// invokeNative (into record result) or invokeGenericNative (result
// INTO_HOLDER: rendered into the holder's record unless the method is void).
Outcome invokeInto(int32_t target, std::u16string_view methodName, ArgumentSlots args, int32_t result,
                   int32_t holder);

// invokeStaticNative (into record result) or invokeStaticGenericNative
// (result INTO_HOLDER), on the class of that name in the assembly's record
// (shared::UnreadRecord for an assembly the caller could not read).
Outcome staticInvokeInto(int32_t assembly, std::u16string_view className, std::u16string_view methodName,
                         ArgumentSlots args, int32_t result, int32_t holder);

// createInstanceLib into record result.
Outcome createInto(int32_t assembly, std::u16string_view className, ArgumentSlots args, int32_t result);

// createInstanceLibName and createInstanceLibNameArgs into record result.
void createByNameInto(std::u16string_view libName, std::u16string_view className, int32_t result);
Outcome createByNameWithArgsInto(std::u16string_view libName, std::u16string_view className, ArgumentSlots args,
                                 int32_t result);

// accessNativeProperty (into record result; an empty targetType picks the
// property by name alone) or accessGenericNativeProperty (result
// INTO_HOLDER).
Outcome propertyInto(int32_t target, std::u16string_view propertyName, std::u16string_view targetType,
                     int32_t result, int32_t holder);

// mutateNativeProperty: the property of that name set to the value in the
// one slot given.
Outcome mutateInto(int32_t target, std::u16string_view propertyName, ArgumentSlots value);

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

} // namespace bexil::ops
