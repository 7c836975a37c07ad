package org.orvane.net.tools;

import java.util.List;

/**
 * What a runtime's folder is restored for: the target framework whose
 * builds NuGet picks from each package, and the platform of the native
 * assets.
 */
enum RestoreTarget {
    /**
     * Mono 6.8: each package's netstandard2.0 build, or where a package has
     * none, its newest .NET Framework build (Mono implements .NET Framework
     * 4.7.2 and ships the netstandard facade).
     */
    MONO("mono", "netstandard2.0",
            "net48;net472;net471;net47;net462;net461;net46;net452;net451;net45;net403;net40", 7),
    /** .NET 10: each package's newest build for .NET up to 10 (net10.0, net9.0, net8.0, ..., netstandard). */
    DOTNET("dotnet", "net10.0", "", 10);

    /** The only platform the bridge runs on. */
    static final String RUNTIME_IDENTIFIER = "linux-x64";

    final String runtime;
    final String targetFramework;
    /** Frameworks whose builds are taken when a package has none for the target framework. */
    final String fallbackFrameworks;
    /** The oldest SDK, by major version, that restores and publishes for the target framework. */
    final int minimumSdk;

    RestoreTarget(String runtime, String targetFramework, String fallbackFrameworks, int minimumSdk) {
        this.runtime = runtime;
        this.targetFramework = targetFramework;
        this.fallbackFrameworks = fallbackFrameworks;
        this.minimumSdk = minimumSdk;
    }

    static RestoreTarget of(String runtime) {
        for (RestoreTarget t : values()) {
            if (t.runtime.equals(runtime)) return t;
        }
        throw new IllegalArgumentException("\"" + runtime + "\" names no runtime of bexil: mono, dotnet");
    }

    static final List<String> RUNTIMES = List.of(MONO.runtime, DOTNET.runtime);

    /** The project that names the packages: published only for its dependencies. */
    String project(List<PackageSpec> packages, List<String> sources, String packagesFolder) {
        StringBuilder p = new StringBuilder();
        p.append("<Project Sdk=\"Microsoft.NET.Sdk\">\n");
        p.append("  <!-- Written by bexil restore and deleted after it: published for the packages it references. -->\n");
        p.append("  <PropertyGroup>\n");
        p.append("    <AssemblyName>bexil-packages</AssemblyName>\n");
        p.append("    <TargetFramework>").append(targetFramework).append("</TargetFramework>\n");
        if (!fallbackFrameworks.isEmpty())
            p.append("    <AssetTargetFallback>").append(fallbackFrameworks).append("</AssetTargetFallback>\n");
        p.append("    <RuntimeIdentifier>").append(RUNTIME_IDENTIFIER).append("</RuntimeIdentifier>\n");
        p.append("    <SelfContained>false</SelfContained>\n");
        p.append("    <UseAppHost>false</UseAppHost>\n");
        // A library's dependencies are copied only when asked for.
        p.append("    <CopyLocalLockFileAssemblies>true</CopyLocalLockFileAssemblies>\n");
        p.append("    <EnableDefaultItems>false</EnableDefaultItems>\n");
        p.append("    <DebugType>none</DebugType>\n");
        p.append("    <GenerateDocumentationFile>false</GenerateDocumentationFile>\n");
        p.append("    <NuGetAudit>false</NuGetAudit>\n");
        if (packagesFolder != null)
            p.append("    <RestorePackagesPath>").append(xml(packagesFolder)).append("</RestorePackagesPath>\n");
        if (!sources.isEmpty())
            p.append("    <RestoreAdditionalProjectSources>").append(xml(String.join(";", sources)))
                    .append("</RestoreAdditionalProjectSources>\n");
        p.append("  </PropertyGroup>\n");
        p.append("  <ItemGroup>\n");
        for (PackageSpec s : packages) {
            p.append("    <PackageReference Include=\"").append(xml(s.id)).append("\" Version=\"")
                    .append(xml(s.referenceVersion())).append("\" />\n");
        }
        p.append("  </ItemGroup>\n");
        p.append("</Project>\n");
        return p.toString();
    }

    private static String xml(String text) {
        return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
    }
}
