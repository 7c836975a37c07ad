/*
 * Reads and writes properties by reflection, finding the property on the target's run-time type.
 * Each operation refuses a missing or indexed property before it touches the value. Where several
 * properties share a name, a read can choose by a given type name and a write by the type of its
 * value.
 */
#include "operations/properties.h"

#include <string>

#include "operations/result_holder.h"

namespace bexil::ops {

namespace {

// Refuses indexed properties; a null property fails here with a null-reference error.
void requireNotIndexed(const rt::Ref& property, const rt::Ref& propertyName) {
    // An ordinary property has 0 index parameters and passes; an indexer with one integer key has
    // 1 and is refused, since the reads and writes here supply no index.
    if (rt::indexParameterCount(property) > 0) {
        std::u16string message = u"Indexed property supplied " + rt::toUtf16(propertyName) +
                                 u" this method doesn't support indexed properties";
        rt::raise(rt::newInvalidOperation(rt::newString(message)));
    }
}

} // namespace

rt::Ref accessNativeProperty(const rt::Ref& target, const rt::Ref& propertyName, const rt::Ref& targetType) {
    rt::Ref type = rt::getType(target);
    rt::Ref property = rt::toUtf16(targetType).empty()
                           ? rt::getProperty(type, propertyName)
                           : rt::getPropertyTyped(type, propertyName, rt::typeGetType(targetType));
    requireNotIndexed(property, propertyName);
    return rt::getValue(property, target);
}

void accessGenericNativeProperty(const rt::Ref& target, const rt::Ref& propertyName, const rt::Ref& holder) {
    rt::Ref property = rt::getProperty(rt::getType(target), propertyName);
    requireNotIndexed(property, propertyName);
    // A null property value fails in render, before the holder changes.
    render(rt::getValue(property, target), holder);
}

void mutateNativeProperty(const rt::Ref& target, const rt::Ref& propertyName, const rt::Ref& value) {
    rt::Ref type = rt::getType(target);
    rt::Ref property;
    try {
        // The name alone is tried first, so a null value can still be set when the name is
        // unambiguous.
        property = rt::getProperty(type, propertyName);
    } catch (const rt::ManagedError& e) {
        if (!rt::isAmbiguousMatch(e.exception())) throw;
        // Several properties of that name: choose by the value's run-time
        // type (a null value fails here with a null-reference error).
        property = rt::getPropertyTyped(type, propertyName, rt::getType(value));
    }
    requireNotIndexed(property, propertyName);
    rt::setValue(property, target, value);
}

} // namespace bexil::ops
