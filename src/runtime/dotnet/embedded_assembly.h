// The managed assembly of the CoreCLR backend, compiled by the build with
// the .NET SDK and embedded in the library, so that no file is needed
// beside it.
#pragma once

#include <cstddef>

namespace bexil::rt::dotnet::embedded {
extern const unsigned char ASSEMBLY[];
extern const std::size_t ASSEMBLY_SIZE;
} // namespace bexil::rt::dotnet::embedded
