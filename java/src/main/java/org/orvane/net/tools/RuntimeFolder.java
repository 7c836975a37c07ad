package org.orvane.net.tools;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.function.Consumer;
import java.util.function.Predicate;
import java.util.stream.Stream;

/**
 * One runtime's folder of a restore, {@code <output>/<runtime>}: whether it
 * already holds what is asked for, and restoring it through a work folder
 * beside it that takes its place when complete.
 */
final class RuntimeFolder {
    /** The description written into every folder; NetAssembly.loadFolder reads its runtime. */
    static final String DESCRIPTION = "bexil-packages.properties";
    /** The generated project's own, empty assembly. */
    static final String PROJECT_ASSEMBLY = "bexil-packages.dll";
    /** Changes when what a folder holds, or how it is laid out, changes. */
    private static final String LAYOUT = "1";

    final RestoreTarget target;
    final Path folder;
    private final Path work;
    private final List<PackageSpec> packages;
    private final List<String> sources;
    private final Path packagesFolder;

    RuntimeFolder(RestoreTarget target, Path output, List<PackageSpec> packages, List<String> sources,
            Path packagesFolder) {
        this.target = target;
        this.folder = output.resolve(target.runtime);
        this.work = output.resolve(".bexil-restore-" + target.runtime);
        this.packages = packages;
        this.sources = sources;
        this.packagesFolder = packagesFolder == null ? null : packagesFolder.toAbsolutePath();
    }

    /** The description of what this restore puts into the folder; two equal ones hold the same. */
    String description() {
        StringBuilder d = new StringBuilder();
        d.append("# Written by bexil restore: what this folder holds. NetAssembly.loadFolder reads the runtime.\n");
        d.append("runtime=").append(target.runtime).append('\n');
        d.append("targetFramework=").append(target.targetFramework).append('\n');
        d.append("runtimeIdentifier=").append(RestoreTarget.RUNTIME_IDENTIFIER).append('\n');
        List<String> names = new ArrayList<>();
        for (PackageSpec p : packages) names.add(p.toString());
        d.append("packages=").append(escape(String.join(" ", names))).append('\n');
        d.append("sources=").append(escape(String.join(" ", sources))).append('\n');
        d.append("layout=").append(LAYOUT).append('\n');
        return d.toString();
    }

    // Properties' escapes for the characters a version range or a feed can hold.
    private static String escape(String value) {
        return value.replace("\\", "\\\\").replace(":", "\\:").replace("=", "\\=");
    }

    boolean upToDate() {
        Path d = folder.resolve(DESCRIPTION);
        try {
            return Files.isRegularFile(d) && Files.readString(d, StandardCharsets.UTF_8).equals(description());
        } catch (IOException e) {
            return false;
        }
    }

    void restore(DotnetSdk sdk, Duration timeout, Map<String, String> env, Consumer<String> log) {
        long start = System.nanoTime();
        checkReplaceable();
        log.accept(target.runtime + ": restoring " + packages + " for " + target.targetFramework + " ("
                + RestoreTarget.RUNTIME_IDENTIFIER + ")");
        Path staged = work.resolve("out");
        try {
            PackageRestore.deleteTree(work);
            Files.createDirectories(work);
            Path project = work.resolve("bexil-packages.csproj");
            Files.writeString(project, target.project(packages, sources,
                    packagesFolder == null ? null : packagesFolder.toString()), StandardCharsets.UTF_8);
            DotnetSdk.Run run = sdk.run(List.of("publish", project.toString(), "-c", "Release", "-o", staged.toString(),
                    "--nologo", "--disable-build-servers", "-v", "quiet", "-clp:NoSummary",
                    // The user's Directory.Build files are for their own C# projects, not this one.
                    "-p:ImportDirectoryBuildProps=false", "-p:ImportDirectoryBuildTargets=false",
                    "-p:ImportDirectoryPackagesProps=false"), work, env, timeout);
            if (run.exitCode != 0) throw failure(run);
            for (String line : run.output.split("\n")) {
                if (line.contains("warning ")) log.accept(target.runtime + ": " + line.strip());
            }
            Files.writeString(staged.resolve(DESCRIPTION), description(), StandardCharsets.UTF_8);
            // The old folder is moved aside whole, then the new one into its place: a restore
            // stopped at any point leaves the old folder or the new one, never a part of one
            // (what is aside goes with the work folder, now or at the next restore).
            if (Files.exists(folder, LinkOption.NOFOLLOW_LINKS)) move(folder, work.resolve("old"));
            move(staged, folder);
            log.accept(String.format("%s: assemblies: %d, native libraries: %d, in %s (%.1f s)", target.runtime,
                    count(n -> n.endsWith(".dll") && !n.equals(PROJECT_ASSEMBLY)), count(n -> n.contains(".so")),
                    folder, (System.nanoTime() - start) / 1e9));
        } catch (IOException e) {
            throw new RestoreException(target.runtime + ": cannot write " + work + " or " + folder + ": " + e, e);
        } finally {
            try {
                PackageRestore.deleteTree(work);
            } catch (IOException ignored) {
                // the next restore removes it first
            }
        }
    }

    /** A folder that restore did not make is the user's: never deleted. */
    private void checkReplaceable() {
        if (!Files.exists(folder) || Files.isRegularFile(folder.resolve(DESCRIPTION))) return;
        boolean empty;
        try (Stream<Path> entries = Files.list(folder)) {
            empty = entries.findAny().isEmpty();
        } catch (IOException e) {
            empty = false;
        }
        if (!empty) {
            throw new RestoreException(folder + " exists and was not made by bexil restore (it has no " + DESCRIPTION
                    + "): it is not replaced; choose another output folder or remove it");
        }
    }

    private RestoreException failure(DotnetSdk.Run run) {
        List<String> errors = run.errors();
        StringBuilder m = new StringBuilder(target.runtime + ": NuGet could not restore " + packages + " for "
                + target.targetFramework);
        if (errors.isEmpty()) {
            m.append(" (dotnet publish exited with ").append(run.exitCode).append(")").append(DotnetSdk.outputTail(run));
        } else {
            for (String e : errors) m.append("\n  ").append(e);
        }
        if (target == RestoreTarget.MONO && errors.stream().anyMatch(e -> e.contains("NU1202"))) {
            m.append("\n  A package without a netstandard2.0 or .NET Framework build does not run on Mono:"
                    + " restore it for dotnet only (--runtime dotnet), or pick an older version that has one.");
        }
        return new RestoreException(m.toString());
    }

    private static void move(Path from, Path to) throws IOException {
        try {
            Files.move(from, to, StandardCopyOption.ATOMIC_MOVE);
        } catch (AtomicMoveNotSupportedException e) {
            Files.move(from, to);
        }
    }

    private long count(Predicate<String> name) throws IOException {
        try (Stream<Path> files = Files.list(folder)) {
            return files.filter(f -> name.test(f.getFileName().toString())).count();
        }
    }
}
