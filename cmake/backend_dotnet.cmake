# The CoreCLR backend: libbexil-dotnet-2.0.so over .NET 10, hosted through
# hostfxr. Everything it builds with comes from the .NET SDK on this machine,
# offline: Roslyn's csc and the reference pack for the managed helpers, the
# host pack's static libnethost and its headers for the library.

find_program(DOTNET dotnet)
if(NOT DOTNET)
  message(FATAL_ERROR "The dotnet backend needs the .NET 10 SDK (dotnet on PATH); "
    "or leave dotnet out of the runtimes built")
endif()
file(REAL_PATH "${DOTNET}" dotnet_real)
get_filename_component(DOTNET_INSTALL_DIR "${dotnet_real}" DIRECTORY)

# The newest of the SDK's pieces for .NET 10.
function(bexil_newest out pattern what)
  file(GLOB found LIST_DIRECTORIES true "${DOTNET_INSTALL_DIR}/${pattern}")
  if(NOT found)
    message(FATAL_ERROR "The dotnet backend needs ${what}: nothing matches ${DOTNET_INSTALL_DIR}/${pattern} "
      "(install the .NET 10 SDK)")
  endif()
  list(SORT found COMPARE NATURAL ORDER DESCENDING)
  list(GET found 0 newest)
  set(${out} "${newest}" PARENT_SCOPE)
endfunction()
bexil_newest(DOTNET_CSC "sdk/10.*/Roslyn/bincore/csc.dll" "the SDK's C# compiler")
bexil_newest(DOTNET_REF_PACK "packs/Microsoft.NETCore.App.Ref/10.*/ref/net10.0" "the .NET 10 reference pack")
bexil_newest(DOTNET_HOST_PACK "packs/Microsoft.NETCore.App.Host.linux-x64/10.*/runtimes/linux-x64/native"
  "the host pack (libnethost.a, hostfxr.h)")
message(STATUS "dotnet backend: ${DOTNET_CSC}, ${DOTNET_REF_PACK}, ${DOTNET_HOST_PACK}")

# The managed entry shims, generated from the operations and primitives tables.
set(DOTNET_ENTRIES_CS "${CMAKE_BINARY_DIR}/generated/dotnet/Entries.g.cs")
bexil_generate_csharp(generate_entries ${CMAKE_SOURCE_DIR}/src/runtime/dotnet/generate_entries.cpp
  "${DOTNET_ENTRIES_CS}" "Generating the CoreCLR entry shims")

# The managed helpers: the shared sources, CoreCLR's own, the shims and the
# shared layout.
file(GLOB DOTNET_MANAGED_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/runtime/managed/*.cs
  ${CMAKE_SOURCE_DIR}/src/runtime/managed/Binding/*.cs
  ${CMAKE_SOURCE_DIR}/src/runtime/managed/dotnet/*.cs)
file(GLOB dotnet_refs "${DOTNET_REF_PACK}/*.dll")
set(rsp "")
foreach(r ${dotnet_refs})
  string(APPEND rsp "-r:\"${r}\"\n")
endforeach()
set(DOTNET_REFS_RSP "${CMAKE_BINARY_DIR}/managed/dotnet/references.rsp")
file(WRITE "${DOTNET_REFS_RSP}" "${rsp}")
set(DOTNET_MANAGED_DLL "${CMAKE_BINARY_DIR}/managed/dotnet/bexil-runtime.dll")
add_custom_command(
  OUTPUT "${DOTNET_MANAGED_DLL}"
  COMMAND ${DOTNET} exec ${DOTNET_CSC} -nologo -noconfig -nostdlib -target:library -unsafe -optimize+
          -deterministic -warnaserror+ @${DOTNET_REFS_RSP} -out:${DOTNET_MANAGED_DLL}
          ${DOTNET_MANAGED_SOURCES} "${DOTNET_ENTRIES_CS}" "${SHARED_LAYOUT_CS}"
  DEPENDS ${DOTNET_MANAGED_SOURCES} "${DOTNET_ENTRIES_CS}" "${SHARED_LAYOUT_CS}"
  COMMENT "Compiling the CoreCLR backend's managed helpers")
set(DOTNET_EMBEDDED_CPP "${CMAKE_BINARY_DIR}/generated/dotnet/embedded_assembly.cpp")
add_custom_command(
  OUTPUT "${DOTNET_EMBEDDED_CPP}"
  COMMAND ${CMAKE_COMMAND} -DINPUT=${DOTNET_MANAGED_DLL} -DOUTPUT=${DOTNET_EMBEDDED_CPP} -DBACKEND=dotnet
          -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
  DEPENDS "${DOTNET_MANAGED_DLL}" ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
  COMMENT "Embedding the CoreCLR backend's managed helpers")

file(GLOB DOTNET_BACKEND_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/runtime/dotnet/dotnet_*.cpp)
bexil_add_runtime_library(dotnet
  SOURCES ${DOTNET_BACKEND_SOURCES} "${DOTNET_EMBEDDED_CPP}"
  LIBRARIES "${DOTNET_HOST_PACK}/libnethost.a")
target_include_directories(bexil-dotnet-2.0 PRIVATE "${DOTNET_HOST_PACK}")
