/*
 * Passes each call to the runtime as plain values: a text as pointer and length, the arguments as
 * slots and a count, objects as record numbers. The calls that report a status hand it back as an
 * Outcome and raise nothing for it themselves. The call for a string does more: it offers a buffer
 * first and fetches the text in a second step when that was too small.
 */
#include "operations/call_request.h"

#include "runtime/runtime.h"

namespace bexil::ops {

namespace {

// Text for managed code: never a null pointer, even when empty.
const char16_t* charsOf(std::u16string_view text) {
    // Static, so the pointer still holds after the return. An empty view may have a null data(),
    // which this zero unit replaces; the length sent beside it stays 0.
    static const char16_t none = 0;
    return text.empty() ? &none : text.data();
}

// Counted in UTF-16 units. A view need not end in a zero, so the length has to travel with every
// pointer.
int32_t lengthOf(std::u16string_view text) { return static_cast<int32_t>(text.size()); }

int32_t countOf(ArgumentSlots args) { return static_cast<int32_t>(args.count); }

// The enumerators are defined from the shared status constants, so a cast is the whole
// translation.
Outcome outcome(int32_t code) { return static_cast<Outcome>(code); }

} // namespace

Outcome invokeInto(int32_t target, std::u16string_view methodName, ArgumentSlots args, int32_t result,
                   int32_t holder) {
    return outcome(rt::invokeInto(target, charsOf(methodName), lengthOf(methodName), args.slots, countOf(args), result,
                                  holder));
}

Outcome staticInvokeInto(int32_t assembly, std::u16string_view className, std::u16string_view methodName,
                         ArgumentSlots args, int32_t result, int32_t holder) {
    return outcome(rt::staticInvokeInto(assembly, charsOf(className), lengthOf(className), charsOf(methodName),
                                        lengthOf(methodName), args.slots, countOf(args), result, holder));
}

Outcome createInto(int32_t assembly, std::u16string_view className, ArgumentSlots args, int32_t result) {
    return outcome(
        rt::createInto(assembly, charsOf(className), lengthOf(className), args.slots, countOf(args), result));
}

void createByNameInto(std::u16string_view libName, std::u16string_view className, int32_t result) {
    rt::createByNameInto(charsOf(libName), lengthOf(libName), charsOf(className), lengthOf(className), result);
}

Outcome createByNameWithArgsInto(std::u16string_view libName, std::u16string_view className, ArgumentSlots args,
                                 int32_t result) {
    return outcome(rt::createByNameWithArgsInto(charsOf(libName), lengthOf(libName), charsOf(className),
                                                lengthOf(className), args.slots, countOf(args), result));
}

Outcome propertyInto(int32_t target, std::u16string_view propertyName, std::u16string_view targetType,
                     int32_t result, int32_t holder) {
    return outcome(rt::propertyInto(target, charsOf(propertyName), lengthOf(propertyName), charsOf(targetType),
                                    lengthOf(targetType), result, holder));
}

Outcome mutateInto(int32_t target, std::u16string_view propertyName, ArgumentSlots value) {
    // The count is not passed on, so value must hold at least one slot.
    return outcome(rt::mutateInto(target, charsOf(propertyName), lengthOf(propertyName), value.slots));
}

void invokeForString(int32_t target, std::u16string_view methodName, StringResult& out) {
    constexpr auto capacity = static_cast<int32_t>(StringResult::INLINE);
    // Offering the inline buffer first lets a text of up to 256 units arrive in a single call.
    char16_t* buffer = out.text.reserve(StringResult::INLINE);
    const int32_t length = rt::invokeForStringInto(target, charsOf(methodName), lengthOf(methodName), buffer, capacity);
    // A negative length stands for a null string; 0 is an empty string and stays distinct from it.
    out.isNull = length < 0;
    if (out.isNull) {
        out.text.reserve(0);
        return;
    }
    try {
        buffer = out.text.reserve(static_cast<std::size_t>(length)); // the same inline buffer while it fits
    } catch (...) {
        rt::takeLongText(nullptr, 0); // a longer text kept for us goes
        throw;
    }
    // With a length of 300, room for 300 units was reserved above and the kept text is copied
    // there now. At exactly 256 the first call already delivered everything, so nothing is left to
    // take.
    if (length > capacity) rt::takeLongText(buffer, length);
}

void newHelperInto(int32_t result) { rt::newHelperInto(result); }

} // namespace bexil::ops
