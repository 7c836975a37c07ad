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
# The same package's build for modern .NET, which the CoreCLR runs load: the
# net45 build checks code-access permissions through System.Security.Permissions,
# which .NET 10 does not ship.
set(NEWTONSOFT_JSON_NET6_DLL "${NUGET_PACKAGES}/newtonsoft.json/${NEWTONSOFT_JSON_VERSION}/lib/net6.0/Newtonsoft.Json.dll")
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
  -Dbexil.nuget.newtonsoftJsonNet6=${NEWTONSOFT_JSON_NET6_DLL}
  -Dbexil.nuget.humanizer=${HUMANIZER_DLL})

# Two packages with dependencies, one with a native library (Microsoft.Data.Sqlite:
# SQLitePCLRaw and libe_sqlite3.so; NodaTime: System.Runtime.CompilerServices.Unsafe
# on netstandard2.0), restored by the jar's own command line into one folder per
# runtime of the build, as a user's build step would run it.
set(SQLITE_VERSION 10.0.5)
set(NODATIME_VERSION 3.3.7)
set(PACKAGE_FOLDERS "${NUGET_DIR}/folders")
get_property(RESTORE_RUNTIMES GLOBAL PROPERTY BEXIL_BUILT_RUNTIMES)
string(REPLACE ";" "," RESTORE_RUNTIMES_TEXT "${RESTORE_RUNTIMES}")

# A target that restores packages (Id@version ...) with the jar's command line
# into folder, one subfolder per runtime of the build; descriptions names the
# variable that gets each runtime folder's bexil-packages.properties.
function(bexil_restore_folder target folder descriptions)
  set(outputs "")
  string(REPLACE ";" " " packages "${ARGN}")
  foreach(runtime ${RESTORE_RUNTIMES})
    list(APPEND outputs "${folder}/${runtime}/bexil-packages.properties")
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${JAVA_RUNTIME} -jar "${BEXIL_JAR}" restore --quiet --runtime ${RESTORE_RUNTIMES_TEXT}
            --packages "${NUGET_PACKAGES}" --output "${folder}" ${ARGN}
    # A folder already up to date is left alone; its date tells make so.
    COMMAND ${CMAKE_COMMAND} -E touch ${outputs}
    DEPENDS "${BEXIL_JAR}"
    COMMENT "Restoring ${packages} with java -jar bexil-2.0.jar restore")
  add_custom_target(${target} ALL DEPENDS ${outputs})
  add_dependencies(${target} bexil_jar)
  set(${descriptions} ${outputs} PARENT_SCOPE)
endfunction()

bexil_restore_folder(package_folders "${PACKAGE_FOLDERS}" PACKAGE_FOLDER_DESCRIPTIONS
                     Microsoft.Data.Sqlite@${SQLITE_VERSION} NodaTime@${NODATIME_VERSION})

list(APPEND TEST_PROPS
  -Dbexil.nuget.packages=${NUGET_PACKAGES}
  -Dbexil.nuget.folders=${PACKAGE_FOLDERS})

# A component as plain `dotnet publish` (no runtime identifier) lays it out:
# a tiny project that references Microsoft.Data.Sqlite, published offline from
# the packages restored above, one folder per runtime of the build. The
# native libe_sqlite3.so stays under runtimes/linux-x64/native/ and the
# component's list is Published.deps.json. For Mono the netstandard2.0 build
# is published; a netstandard2.0 library leaves its packages' platform assets
# out unless CopyLocalRuntimeTargetAssets asks for them.
set(PUBLISHED_DIR "${NUGET_DIR}/published")
set(PUBLISHED_PROJECT "${PUBLISHED_DIR}/project/Published.csproj")
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/fixtures/published/Published.csproj.in" "${PUBLISHED_PROJECT}" @ONLY)
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/fixtures/published/Published.cs" "${PUBLISHED_DIR}/project/Published.cs"
  COPYONLY)
set(PUBLISHED_OUTPUTS "")
foreach(runtime ${RESTORE_RUNTIMES})
  if(runtime STREQUAL "mono")
    set(publish_args -f netstandard2.0 -p:CopyLocalRuntimeTargetAssets=true)
  else()
    set(publish_args -f net10.0)
  endif()
  set(out "${PUBLISHED_DIR}/${runtime}")
  add_custom_command(
    OUTPUT "${out}/Published.deps.json"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${out}" "${PUBLISHED_DIR}/obj-${runtime}"
    COMMAND ${CMAKE_COMMAND} -E env DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1
            DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1 NUGET_PACKAGES=${NUGET_PACKAGES}
            ${DOTNET} publish "${PUBLISHED_PROJECT}" ${publish_args} --verbosity quiet --nologo
            --packages "${NUGET_PACKAGES}" --source "${PUBLISHED_DIR}/no-feed"
            -p:BaseIntermediateOutputPath=${PUBLISHED_DIR}/obj-${runtime}/
            -p:BaseOutputPath=${PUBLISHED_DIR}/bin-${runtime}/
            -o "${out}"
    DEPENDS "${PUBLISHED_PROJECT}" "${PUBLISHED_DIR}/project/Published.cs"
            ${PACKAGE_FOLDER_DESCRIPTIONS}
    COMMENT "Publishing a component that uses Microsoft.Data.Sqlite for ${runtime} (dotnet publish, offline)")
  list(APPEND PUBLISHED_OUTPUTS "${out}/Published.deps.json")
endforeach()
file(MAKE_DIRECTORY "${PUBLISHED_DIR}/no-feed")
add_custom_target(published_components ALL DEPENDS ${PUBLISHED_OUTPUTS})
add_dependencies(published_components package_folders)
list(APPEND TEST_PROPS -Dbexil.nuget.published=${PUBLISHED_DIR})

# Libraries called as their documentation calls them, through overloads with
# params and defaults, generic methods and types, indexers and extension
# methods: Math.NET Numerics, Serilog with its console sink, Markdig and
# CsvHelper, restored the same way into folders of their own.
set(MATHNET_VERSION 5.0.0)
set(SERILOG_VERSION 2.10.0)
set(SERILOG_CONSOLE_VERSION 4.0.1)
set(MARKDIG_VERSION 1.6.0)
set(CSVHELPER_VERSION 34.0.0)
set(LIBRARY_FOLDERS "${NUGET_DIR}/library-folders")
bexil_restore_folder(library_folders "${LIBRARY_FOLDERS}" LIBRARY_FOLDER_DESCRIPTIONS
                     MathNet.Numerics@${MATHNET_VERSION} Serilog@${SERILOG_VERSION}
                     Serilog.Sinks.Console@${SERILOG_CONSOLE_VERSION} Markdig@${MARKDIG_VERSION}
                     CsvHelper@${CSVHELPER_VERSION})

list(APPEND TEST_PROPS -Dbexil.nuget.libraryFolders=${LIBRARY_FOLDERS})
