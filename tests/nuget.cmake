# Two popular NuGet libraries for the real-library tests, restored by the .NET
# SDK into the build folder, never checked in: Newtonsoft.Json as built for
# .NET Framework 4.5 and Humanizer.Core as built for netstandard2.0, with their
# dependencies for those frameworks (neither has any). The tests get the paths
# of their assemblies as system properties (bexil.nuget.*).
find_program(DOTNET dotnet)
if(NOT DOTNET)
  message(FATAL_ERROR "dotnet not found: the .NET SDK restores the NuGet packages that the tests use")
endif()

set(NEWTONSOFT_JSON_VERSION 13.0.4)
# Humanizer.Core 3.x does not run on Mono 6.8 (its Span-based string handler
# fails to load); 2.14.1 is the last 2.x release.
set(HUMANIZER_VERSION 2.14.1)

set(NUGET_DIR "${CMAKE_BINARY_DIR}/nuget")
set(NUGET_PACKAGES "${NUGET_DIR}/packages")
set(NUGET_PROJECT "${NUGET_DIR}/project/Libraries.csproj")
file(CONFIGURE OUTPUT "${NUGET_PROJECT}" @ONLY CONTENT [[
<Project Sdk="Microsoft.NET.Sdk">
  <!-- Restored only, never built: it names the packages and their frameworks. -->
  <PropertyGroup>
    <TargetFrameworks>net45;netstandard2.0</TargetFrameworks>
  </PropertyGroup>
  <ItemGroup Condition="'$(TargetFramework)' == 'net45'">
    <PackageReference Include="Newtonsoft.Json" Version="[@NEWTONSOFT_JSON_VERSION@]" />
  </ItemGroup>
  <ItemGroup Condition="'$(TargetFramework)' == 'netstandard2.0'">
    <PackageReference Include="Humanizer.Core" Version="[@HUMANIZER_VERSION@]" />
  </ItemGroup>
</Project>
]])

set(NEWTONSOFT_JSON_DLL "${NUGET_PACKAGES}/newtonsoft.json/${NEWTONSOFT_JSON_VERSION}/lib/net45/Newtonsoft.Json.dll")
set(HUMANIZER_DLL "${NUGET_PACKAGES}/humanizer.core/${HUMANIZER_VERSION}/lib/netstandard2.0/Humanizer.dll")
add_custom_command(
  OUTPUT "${NEWTONSOFT_JSON_DLL}" "${HUMANIZER_DLL}"
  COMMAND ${CMAKE_COMMAND} -E env DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1
          DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1
          ${DOTNET} restore "${NUGET_PROJECT}" --packages "${NUGET_PACKAGES}" --verbosity quiet
  COMMAND ${CMAKE_COMMAND} -E touch "${NEWTONSOFT_JSON_DLL}" "${HUMANIZER_DLL}"
  DEPENDS "${NUGET_PROJECT}"
  COMMENT "Restoring the NuGet packages of the real-library tests")
add_custom_target(nuget_packages ALL DEPENDS "${NEWTONSOFT_JSON_DLL}" "${HUMANIZER_DLL}")

list(APPEND TEST_PROPS
  -Dbexil.nuget.newtonsoftJson=${NEWTONSOFT_JSON_DLL}
  -Dbexil.nuget.humanizer=${HUMANIZER_DLL})
