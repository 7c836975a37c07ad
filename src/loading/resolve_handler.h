// The resolve handler: finds an assembly that the runtime's own probing
// could not, among the loaded assemblies and beside their files, then in the
// remembered directories.
#pragma once

#include "runtime/runtime.h"

namespace bexil::loading {

// Handles the domain's AssemblyResolve event (the sender is not used): an
// assembly, or a null Ref when none is found.
rt::Ref BexilResolveEventHandler(const rt::Ref& sender, const rt::Ref& args);

} // namespace bexil::loading
