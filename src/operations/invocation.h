// Method lookup and invocation.
#pragma once

#include "operations/arguments_source.h"
#include "runtime/runtime.h"

namespace bexil::ops {

// The method a call reaches and the arguments it is called with: the public
// method the arguments' run-time types choose; else, when exactly one takes
// them followed by optional parameters only, that one, with those parameters'
// default values appended (defaultsFilled); else the only public method of
// that name. The method is null when there is none.
struct MethodLookup {
    rt::Ref method;
    rt::Ref arguments;
    bool defaultsFilled = false;
};
MethodLookup getMethodInfo(const rt::Ref& type, const rt::Ref& methodName, rt::Ref arguments);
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

} // namespace bexil::ops
