// The resolve handler: finds an assembly that the runtime's own probing
// could not, among the loaded assemblies and beside their files, then in the
// remembered directories.
#pragma once

#include <string_view>

#include "runtime/runtime.h"

namespace bexil::loading {

// Handles the domain's AssemblyResolve event (the sender is not used): an
// assembly, or a null Ref when none is found.
// A name without a comma fails with the runtime's argument error. A short
// name that could lead a path elsewhere (a separator, "..", a drive, a NUL)
// is not found, as an unknown name is: the runtime reports its own error.
rt::Ref BexilResolveEventHandler(const rt::Ref& sender, const rt::Ref& args);

// Whether a short name is a plain file name: no path separator, no "..",
// no drive part, no NUL.
bool isPlainAssemblyName(std::u16string_view name);

} // namespace bexil::loading
