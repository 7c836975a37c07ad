// Instance creation.
#pragma once

#include "operations/arguments_source.h"
#include "runtime/runtime.h"

namespace bexil::ops {

// A new object of className from the assembly named libName, by its public
// parameterless constructor.
rt::Ref createInstanceLibName(const rt::Ref& libName, const rt::Ref& className);

// As above to learn the type (that first object is dropped), then a second
// object by the constructor that fits the arguments.
rt::Ref createInstanceLibNameArgs(const rt::Ref& libName, const rt::Ref& className, const ArgumentSource& args);

// A new object of className from a loaded assembly, by the constructor that
// fits the arguments.
rt::Ref createInstanceLib(const rt::Ref& assembly, const rt::Ref& className, const ArgumentSource& args);

} // namespace bexil::ops
