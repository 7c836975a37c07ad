// Loading assemblies from a file or by display name.
#pragma once

#include "runtime/runtime.h"

namespace bexil::loading {

// Registers the resolve handler once per process (even if the load then
// fails); safe when first calls arrive on several threads at once.
void registerResolveHandlerOnce();

// Registers the resolve handler once per process (even if the load then
// fails), converts the path, remembers the file's directory, and loads the file.
template <typename ConvertPath>
rt::Ref loadAssmbly(const ConvertPath& convertPath);

// The steps of loadAssmbly after the path is converted.
rt::Ref rememberAndLoad(const rt::Ref& libPath);

template <typename ConvertPath>
rt::Ref loadAssmbly(const ConvertPath& convertPath) {
    registerResolveHandlerOnce();
    return rememberAndLoad(convertPath());
}

// Loads by display name through the runtime's own probing; registers
// nothing and leaves the directory list alone.
rt::Ref loadAssmblyByName(const rt::Ref& assemblyName);

// Loads a component folder's assembly through the folder's context, which
// resolves its dependencies from the folder (and depsJson, "" for none);
// registers the resolve handler once and remembers the folder as loadAssmbly does.
rt::Ref loadComponent(const rt::Ref& assemblyPath, const rt::Ref& depsJson);

} // namespace bexil::loading
