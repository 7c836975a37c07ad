# The C# compiler for the test fixtures and the demo's library. Both runtimes
# load what mcs makes (assemblies against mscorlib 4.0), so mcs is used
# whenever it is installed and every backend runs the same fixture files.
# Without mcs (a build without the Mono backend) the .NET SDK's own compiler
# builds them against the SDK's reference pack.
#
#   bexil_csharp_library(OUTPUT <dll> SOURCES <files...> [REFERENCES <dlls...>] [LANGVERSION <v>])
# adds a custom command that makes <dll>; LANGVERSION raises mcs's default
# language level (7.0) where a fixture needs more (7.2: `in` parameters).

set(BEXIL_FIXTURE_COMPILER auto CACHE STRING "C# compiler of the fixtures and the demo: auto (mcs if installed), mcs or dotnet")
set_property(CACHE BEXIL_FIXTURE_COMPILER PROPERTY STRINGS auto mcs dotnet)
if(NOT BEXIL_FIXTURE_COMPILER MATCHES "^(auto|mcs|dotnet)$")
  message(FATAL_ERROR "BEXIL_FIXTURE_COMPILER=${BEXIL_FIXTURE_COMPILER}: choose auto, mcs or dotnet")
endif()
set(FIXTURE_MCS "")
if(NOT BEXIL_FIXTURE_COMPILER STREQUAL "dotnet")
  find_program(MCS mcs)
  if(MCS)
    set(FIXTURE_MCS "${MCS}")
  elseif(BEXIL_FIXTURE_COMPILER STREQUAL "mcs")
    message(FATAL_ERROR "BEXIL_FIXTURE_COMPILER=mcs, but mcs is not installed (apt-get install mono-mcs)")
  endif()
endif()
if(FIXTURE_MCS)
  set(BEXIL_CSHARP_COMPILER "${FIXTURE_MCS}")
else()
  find_program(DOTNET dotnet)
  if(NOT DOTNET)
    message(FATAL_ERROR "The test fixtures and the demo need a C# compiler: mcs (apt-get install mono-mcs) "
      "or the .NET SDK (dotnet on PATH)")
  endif()
  file(REAL_PATH "${DOTNET}" DOTNET_REAL)
  get_filename_component(DOTNET_ROOT_DIR "${DOTNET_REAL}" DIRECTORY)
  file(GLOB CSC_CANDIDATES "${DOTNET_ROOT_DIR}/sdk/*/Roslyn/bincore/csc.dll")
  file(GLOB REF_PACK_CANDIDATES "${DOTNET_ROOT_DIR}/packs/Microsoft.NETCore.App.Ref/*/ref/net*")
  if(NOT CSC_CANDIDATES OR NOT REF_PACK_CANDIDATES)
    message(FATAL_ERROR "No C# compiler: mcs is not installed and ${DOTNET_ROOT_DIR} has no SDK "
      "with Roslyn (sdk/*/Roslyn/bincore/csc.dll) and reference pack (packs/Microsoft.NETCore.App.Ref)")
  endif()
  list(SORT CSC_CANDIDATES COMPARE NATURAL ORDER DESCENDING)
  list(SORT REF_PACK_CANDIDATES COMPARE NATURAL ORDER DESCENDING)
  list(GET CSC_CANDIDATES 0 SDK_CSC)
  list(GET REF_PACK_CANDIDATES 0 SDK_REF_PACK)
  # The reference pack's 200-odd assemblies, in a response file.
  file(GLOB ref_assemblies "${SDK_REF_PACK}/*.dll")
  set(rsp "")
  foreach(r ${ref_assemblies})
    string(APPEND rsp "-r:\"${r}\"\n")
  endforeach()
  set(SDK_CSC_REFERENCES "${CMAKE_BINARY_DIR}/csharp/reference-pack.rsp")
  file(WRITE "${SDK_CSC_REFERENCES}" "${rsp}")
  set(BEXIL_CSHARP_COMPILER "${SDK_CSC}")
endif()
message(STATUS "C# compiler for fixtures and demo: ${BEXIL_CSHARP_COMPILER}")

function(bexil_csharp_library)
  cmake_parse_arguments(C "" "OUTPUT;LANGVERSION" "SOURCES;REFERENCES" ${ARGN})
  set(refs "")
  if(C_LANGVERSION)
    list(APPEND refs "-langversion:${C_LANGVERSION}")
  endif()
  foreach(r ${C_REFERENCES})
    list(APPEND refs "-r:${r}")
  endforeach()
  get_filename_component(out_dir "${C_OUTPUT}" DIRECTORY)
  get_filename_component(out_name "${C_OUTPUT}" NAME)
  if(FIXTURE_MCS)
    set(compile ${FIXTURE_MCS} -nologo -target:library -out:${C_OUTPUT} ${refs} ${C_SOURCES})
  else()
    set(compile ${DOTNET} exec ${SDK_CSC} -nologo -noconfig -nostdlib -target:library
        @${SDK_CSC_REFERENCES} -out:${C_OUTPUT} ${refs} ${C_SOURCES})
  endif()
  add_custom_command(
    OUTPUT "${C_OUTPUT}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
    COMMAND ${compile}
    DEPENDS ${C_SOURCES} ${C_REFERENCES}
    COMMENT "Compiling ${out_name}")
endfunction()
