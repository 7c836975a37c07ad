// Method lookup and invocation.
#pragma once

#include "operations/arguments_source.h"
#include "runtime/runtime.h"

namespace bexil::ops {

// The public method chosen by the arguments' run-time types, else the only
// public method of that name; null when there is none.
rt::Ref getMethodInfo(const rt::Ref& type, const rt::Ref& methodName, const rt::Ref& arguments);
rt::Ref getMethodInfoNoParms(const rt::Ref& type, const rt::Ref& methodName);

// Instance call on target, by the target's run-time type; returns the result.
rt::Ref invokeNative(const rt::Ref& target, const rt::Ref& methodName, const ArgumentSource& args);
// Static call on a class of an assembly; returns the result.
rt::Ref invokeStaticNative(const rt::Ref& assembly, const rt::Ref& className, const rt::Ref& methodName,
                           const ArgumentSource& args);
// As above, rendering the result into the holder unless the method is void.
void invokeGenericNative(const rt::Ref& target, const rt::Ref& methodName, const ArgumentSource& args,
                         const rt::Ref& holder);
void invokeStaticGenericNative(const rt::Ref& assembly, const rt::Ref& className, const rt::Ref& methodName,
                               const ArgumentSource& args, const rt::Ref& holder);
// A method found by name alone, called without arguments; its result must
// be a string or null.
rt::Ref invokeForString(const rt::Ref& target, const rt::Ref& methodName);

} // namespace bexil::ops
