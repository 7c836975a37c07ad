# Writes a C++ source holding the bytes of INPUT as bexil::rt::<BACKEND>::embedded::ASSEMBLY,
# declared in runtime/<BACKEND>/embedded_assembly.h.
# Usage: cmake -DINPUT=file -DOUTPUT=file.cpp [-DBACKEND=mono|dotnet] -P EmbedFile.cmake
if(NOT BACKEND)
  set(BACKEND mono)
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; do not edit.
#include \"runtime/${BACKEND}/embedded_assembly.h\"

namespace bexil::rt::${BACKEND}::embedded {
const unsigned char ASSEMBLY[] = {
${bytes}
};
const std::size_t ASSEMBLY_SIZE = ${size};
} // namespace bexil::rt::${BACKEND}::embedded
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
