// Loading assemblies from a file or by display name.
#pragma once

#include "runtime/runtime.h"

namespace bexil::loading {

// Registers the resolve handler once per process (even if the load then
// fails), remembers the file's directory, and loads the file.
rt::Ref loadAssmbly(const rt::Ref& libPath);

// Loads by display name through the runtime's own probing; registers
// nothing and leaves the directory list alone.
rt::Ref loadAssmblyByName(const rt::Ref& assemblyName);

// Whether the resolve handler has been registered in this process.
bool resolveHandlerRegistered();

} // namespace bexil::loading
