# The runtime-neutral code, compiled once, and the function each backend file
# calls to make its shared library from it.
#
#   bexil_add_runtime_library(<runtime> SOURCES <files...> [LIBRARIES <libs...>])
#
# creates the target bexil-<runtime>-2.0, written to
# ${DIST_DIR}/libbexil-<runtime>-2.0.so: bexil_core plus the backend's sources,
# exporting only the sixteen entry points. The jar and the tests pick up every
# library made this way (global property BEXIL_RUNTIME_LIBRARIES).

set(BEXIL_COMMON_FLAGS -Wall -Wextra -Werror -fvisibility=hidden -fvisibility-inlines-hidden)
set(BEXIL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer)

# Everything outside the backends: JNI boundary, loading, operations, text,
# and the neutral files of the runtime layer itself (not its backend folders).
file(GLOB BEXIL_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/common/*.cpp
  ${CMAKE_SOURCE_DIR}/src/boundary/*.cpp
  ${CMAKE_SOURCE_DIR}/src/loading/*.cpp
  ${CMAKE_SOURCE_DIR}/src/operations/*.cpp
  ${CMAKE_SOURCE_DIR}/src/runtime/*.cpp)
list(FILTER BEXIL_CORE_SOURCES EXCLUDE REGEX "/generate_[^/]*\\.cpp$") # build tools, below

# An object library, so that every object (the JNI exports included, which
# nothing inside the library references) is linked into each runtime library.
add_library(bexil_core OBJECT ${BEXIL_CORE_SOURCES} "${JNI_HEADER}" "${JNI_API_HEADER}")
add_dependencies(bexil_core java_classes)
set_target_properties(bexil_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(bexil_core PUBLIC ${CMAKE_SOURCE_DIR}/src PRIVATE "${JNI_HEADERS}" ${JNI_INCLUDE_DIRS})
target_compile_options(bexil_core PRIVATE ${BEXIL_COMMON_FLAGS})
if(BEXIL_SANITIZE)
  target_compile_options(bexil_core PRIVATE ${BEXIL_SANITIZER_FLAGS})
endif()

# Link-time optimisation: a call's small steps (reading its arguments, the
# handle arena, the runtime's operation table) sit in different files, and
# inlining them into the entry points saves a call each.
include(CheckIPOSupported)
check_ipo_supported(RESULT BEXIL_IPO OUTPUT BEXIL_IPO_OUTPUT LANGUAGES CXX)
if(BEXIL_IPO AND NOT BEXIL_SANITIZE)
  set(BEXIL_USE_IPO ON)
else()
  set(BEXIL_USE_IPO OFF)
endif()
set_target_properties(bexil_core PROPERTIES INTERPROCEDURAL_OPTIMIZATION ${BEXIL_USE_IPO})

# bexil_generate_csharp(<tool> <source.cpp> <output.cs> <comment>): builds
# the build tool bexil_<tool> from its source (it includes the tables it
# reads from src/) and runs it to write the C# file. The target
# bexil_<tool>_cs owns that file: a target that compiles it depends on
# bexil_<tool>_cs, so that parallel builds of several such targets do not
# each run the generator into the same file at once.
function(bexil_generate_csharp tool source output comment)
  add_executable(bexil_${tool} ${source})
  target_include_directories(bexil_${tool} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(bexil_${tool} PRIVATE -Wall -Wextra -Werror)
  get_filename_component(dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND bexil_${tool} "${output}"
    DEPENDS bexil_${tool}
    COMMENT "${comment}")
  add_custom_target(bexil_${tool}_cs DEPENDS "${output}")
endfunction()

# The C# side of src/runtime/shared_layout.h, which every backend's managed
# code is compiled with: SHARED_LAYOUT_CS.
set(SHARED_LAYOUT_CS "${CMAKE_BINARY_DIR}/generated/managed/SharedLayout.g.cs")
bexil_generate_csharp(generate_shared ${CMAKE_SOURCE_DIR}/src/runtime/generate_shared.cpp "${SHARED_LAYOUT_CS}"
  "Generating the managed side of the shared layout")

function(bexil_add_runtime_library runtime)
  cmake_parse_arguments(R "" "" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT R_SOURCES)
    message(FATAL_ERROR "bexil_add_runtime_library(${runtime}): no SOURCES given")
  endif()
  set(target bexil-${runtime}-2.0)
  add_library(${target} SHARED ${R_SOURCES})
  add_dependencies(${target} bexil_generate_shared_cs)
  target_link_libraries(${target} PRIVATE bexil_core ${R_LIBRARIES} ${CMAKE_DL_LIBS})
  target_compile_options(${target} PRIVATE ${BEXIL_COMMON_FLAGS})
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/src/exports.map -Wl,--no-undefined -Wl,-z,defs
    -static-libstdc++ -static-libgcc)
  set_target_properties(${target} PROPERTIES
    INTERPROCEDURAL_OPTIMIZATION ${BEXIL_USE_IPO}
    LIBRARY_OUTPUT_DIRECTORY "${DIST_DIR}"
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/exports.map)
  if(BEXIL_SANITIZE)
    target_compile_options(${target} PRIVATE ${BEXIL_SANITIZER_FLAGS})
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  set_property(GLOBAL APPEND PROPERTY BEXIL_RUNTIME_LIBRARIES ${target})
  set_property(GLOBAL APPEND PROPERTY BEXIL_BUILT_RUNTIMES ${runtime})
endfunction()
