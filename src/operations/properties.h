// Property access.
#pragma once

#include "runtime/runtime.h"

namespace bexil::ops {

// The value of a property; an empty targetType picks the property by name
// alone, otherwise the .NET type it names chooses among same-named ones.
rt::Ref accessNativeProperty(const rt::Ref& target, const rt::Ref& propertyName, const rt::Ref& targetType);

// Renders the value of a property into the holder.
void accessGenericNativeProperty(const rt::Ref& target, const rt::Ref& propertyName, const rt::Ref& holder);

// Sets a property to a value already decoded from Java.
void mutateNativeProperty(const rt::Ref& target, const rt::Ref& propertyName, const rt::Ref& value);

} // namespace bexil::ops
