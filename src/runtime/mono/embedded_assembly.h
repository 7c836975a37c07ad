// The managed assembly of the runtime layer, compiled by the build and
// embedded in the library, so that no file is needed beside it.
#pragma once

#include <cstddef>

namespace bexil::rt::mono::embedded {
extern const unsigned char ASSEMBLY[];
extern const std::size_t ASSEMBLY_SIZE;
} // namespace bexil::rt::mono::embedded
