# The Mono backend: libbexil-mono-2.0.so over Debian's Mono 6.8 (pkg-config
# mono-2), with its managed helpers compiled by mcs and embedded as bytes.

find_package(PkgConfig REQUIRED)
pkg_check_modules(MONO REQUIRED IMPORTED_TARGET mono-2)
find_program(MCS mcs REQUIRED)

# The managed helpers both backends share (the binder among them, and the
# generated shared layout), plus Mono's own.
file(GLOB MONO_MANAGED_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/runtime/managed/*.cs
  ${CMAKE_SOURCE_DIR}/src/runtime/managed/Binding/*.cs
  ${CMAKE_SOURCE_DIR}/src/runtime/managed/mono/*.cs)
set(MONO_MANAGED_DLL "${CMAKE_BINARY_DIR}/managed/mono/bexil-runtime.dll")
set(MONO_EMBEDDED_CPP "${CMAKE_BINARY_DIR}/generated/mono/embedded_assembly.cpp")
add_custom_command(
  OUTPUT "${MONO_MANAGED_DLL}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/managed/mono"
  COMMAND ${MCS} -nologo -warnaserror+ -unsafe -target:library -optimize+ -out:${MONO_MANAGED_DLL} ${MONO_MANAGED_SOURCES}
          "${SHARED_LAYOUT_CS}"
  DEPENDS ${MONO_MANAGED_SOURCES} "${SHARED_LAYOUT_CS}"
  COMMENT "Compiling the Mono backend's managed helpers")
add_custom_command(
  OUTPUT "${MONO_EMBEDDED_CPP}"
  COMMAND ${CMAKE_COMMAND} -DINPUT=${MONO_MANAGED_DLL} -DOUTPUT=${MONO_EMBEDDED_CPP} -DBACKEND=mono -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
  DEPENDS "${MONO_MANAGED_DLL}" ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
  COMMENT "Embedding the Mono backend's managed helpers")

file(GLOB MONO_BACKEND_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/runtime/mono/*.cpp)
bexil_add_runtime_library(mono
  SOURCES ${MONO_BACKEND_SOURCES} "${MONO_EMBEDDED_CPP}"
  LIBRARIES PkgConfig::MONO)
