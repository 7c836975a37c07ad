# The binder's case suite (tests/binding): a runner compiled against each
# backend's embedded managed assembly (the binder is internal to it; the
# assembly lets bexil-binder-cases in), run on that runtime as binder.<runtime>;
# and binder.csharp, which has the SDK's C# compiler judge the table's
# expectations (tests/binding/csharp_check.sh).

set(BINDER_CASE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/binding/Case.cs
  ${CMAKE_CURRENT_SOURCE_DIR}/binding/CaseTable.cs
  ${CMAKE_CURRENT_SOURCE_DIR}/binding/BinderRunner.cs
  ${CMAKE_CURRENT_SOURCE_DIR}/binding/CSharpCalls.cs)
set(BINDER_FIXTURE "${FIXTURE_DIR}/BinderFixture.dll")
set(binder_outputs "")

if(TARGET bexil-mono-2.0)
  find_program(MONO_RUNTIME mono REQUIRED)
  set(dir "${CMAKE_BINARY_DIR}/binder/mono")
  add_custom_command(
    OUTPUT "${dir}/bexil-binder-cases.exe"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND ${CMAKE_COMMAND} -E copy "${MONO_MANAGED_DLL}" "${BINDER_FIXTURE}" "${dir}"
    COMMAND ${MCS} -nologo -warnaserror+ -out:${dir}/bexil-binder-cases.exe -r:${dir}/bexil-runtime.dll
            -r:${dir}/BinderFixture.dll -r:System.Core.dll ${BINDER_CASE_SOURCES}
    DEPENDS ${BINDER_CASE_SOURCES} "${MONO_MANAGED_DLL}" "${BINDER_FIXTURE}"
    COMMENT "Compiling the binder's case suite for Mono")
  list(APPEND binder_outputs "${dir}/bexil-binder-cases.exe")
  add_test(NAME binder.mono COMMAND ${MONO_RUNTIME} "${dir}/bexil-binder-cases.exe")
  set_tests_properties(binder.mono PROPERTIES TIMEOUT 300 LABELS "binder;mono")
endif()

if(TARGET bexil-dotnet-2.0)
  set(dir "${CMAKE_BINARY_DIR}/binder/dotnet")
  file(WRITE "${dir}/bexil-binder-cases.runtimeconfig.json"
    "{\"runtimeOptions\":{\"tfm\":\"net10.0\",\"framework\":{\"name\":\"Microsoft.NETCore.App\",\"version\":\"10.0.0\"}}}\n")
  add_custom_command(
    OUTPUT "${dir}/bexil-binder-cases.dll"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND ${CMAKE_COMMAND} -E copy "${DOTNET_MANAGED_DLL}" "${BINDER_FIXTURE}" "${dir}"
    COMMAND ${DOTNET} exec ${DOTNET_CSC} -nologo -noconfig -nostdlib -target:exe -warnaserror+ @${DOTNET_REFS_RSP}
            -r:${dir}/bexil-runtime.dll -r:${dir}/BinderFixture.dll -out:${dir}/bexil-binder-cases.dll
            ${BINDER_CASE_SOURCES}
    DEPENDS ${BINDER_CASE_SOURCES} "${DOTNET_MANAGED_DLL}" "${BINDER_FIXTURE}"
    COMMENT "Compiling the binder's case suite for .NET 10")
  list(APPEND binder_outputs "${dir}/bexil-binder-cases.dll")
  add_test(NAME binder.dotnet COMMAND ${DOTNET} exec "${dir}/bexil-binder-cases.dll")
  set_tests_properties(binder.dotnet PROPERTIES TIMEOUT 300 LABELS "binder;dotnet")

  add_test(NAME binder.csharp
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/binding/csharp_check.sh ${DOTNET} ${DOTNET_CSC} ${DOTNET_REFS_RSP}
            "${dir}" "${CMAKE_BINARY_DIR}/binder/csharp" ${CMAKE_CURRENT_SOURCE_DIR}/binding/Case.cs
            ${CMAKE_CURRENT_SOURCE_DIR}/binding/CaseTable.cs ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/binding/BinderFixture.cs)
  set_tests_properties(binder.csharp PROPERTIES TIMEOUT 300 LABELS "binder;dotnet")
endif()

add_custom_target(binder_cases ALL DEPENDS ${binder_outputs})
# The managed assemblies and the fixture are other targets' outputs: those targets first.
add_dependencies(binder_cases fixtures)
foreach(runtime mono dotnet)
  if(TARGET bexil-${runtime}-2.0)
    add_dependencies(binder_cases bexil-${runtime}-2.0)
  endif()
endforeach()
