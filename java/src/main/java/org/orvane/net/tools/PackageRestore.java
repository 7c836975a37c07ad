package org.orvane.net.tools;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.function.Consumer;
import java.util.stream.Collectors;
import java.util.stream.Stream;

/**
 * Restores NuGet packages, with all their dependencies, into folders that
 * the bridge loads: one per runtime, each with the build of every package
 * that fits that runtime and the Linux x64 native libraries beside the
 * assemblies.
 *
 * <pre>{@code
 * Map<String, Path> folders = PackageRestore.of("Microsoft.Data.Sqlite@10.0.5", "NodaTime@3.3.7")
 *         .into(Path.of("target/net"));     // target/net/mono, target/net/dotnet
 * // later, in the program:
 * NetAssembly noda = NetAssembly.loadFolder(Path.of("target/net"), "NodaTime");
 * }</pre>
 *
 * <p>It runs the .NET SDK's own {@code dotnet publish} on a generated
 * project that references the packages, so NuGet chooses the builds and the
 * dependency closure exactly as for a .NET application:
 * <ul>
 * <li><b>mono</b>: each package's netstandard2.0 build, or, where a package
 *     has none, its newest .NET Framework build (4.8 down to 4.0);</li>
 * <li><b>dotnet</b>: each package's newest build for .NET up to 10
 *     ({@code net10.0}, {@code net9.0}, {@code net8.0}, ...), else its
 *     netstandard build.</li>
 * </ul>
 * Both are published for {@code linux-x64}, which puts the native assets
 * ({@code runtimes/linux-x64/native/libe_sqlite3.so}) and the
 * platform-specific assemblies ({@code runtimes/unix/lib/...}) beside the
 * other assemblies, where both runtimes look for them. Each folder also holds
 * {@code bexil-packages.properties} (the runtime, framework and packages it
 * was restored for) and the generated project's empty assembly
 * {@code bexil-packages.dll} with its {@code bexil-packages.deps.json}, the
 * list of everything restored as .NET's dependency resolver reads it.
 *
 * <p>A folder that already holds what is asked for is left as it is, so a
 * build step that runs on every build costs a file read. Otherwise the new
 * folder is made beside it and takes its place only when complete; a folder
 * that restore did not make is never replaced. The runtimes' restores run at
 * the same time.
 *
 * <p>Needs the .NET SDK's {@code dotnet} (the .NET 10 SDK for the dotnet
 * folder, any SDK from 7 on for the mono one) and the NuGet feeds it is
 * configured with ({@code NuGet.Config}, looked for from the output folder
 * upwards and in the user's configuration); running the bridge needs no
 * SDK. Not thread-safe: configure it, then call {@link #into(Path)}.
 */
public final class PackageRestore {
    /** The runtimes a folder can be restored for, in the order they are named. */
    public static final List<String> RUNTIMES = RestoreTarget.RUNTIMES;

    private final List<PackageSpec> packages = new ArrayList<>();
    private final List<String> runtimes = new ArrayList<>(RUNTIMES);
    private final List<String> sources = new ArrayList<>();
    private Path packagesFolder;
    private Path dotnet;
    private boolean force;
    private Consumer<String> log = line -> {};
    private Duration timeout = Duration.ofMinutes(15);
    private Map<String, String> environment = System.getenv();

    private PackageRestore() {}

    /**
     * A restore of these packages, each named {@code Id@Version}: a plain
     * version is taken exactly ({@code NodaTime@3.3.7}); a NuGet range or
     * floating version is kept as written ({@code NodaTime@[3.2,4.0)},
     * {@code NodaTime@3.*}).
     *
     * @param packages the packages, at least one
     * @return the restore, for both runtimes until {@link #runtimes(String...)} says otherwise
     * @throws IllegalArgumentException if none is named, or one names no package and version
     */
    public static PackageRestore of(String... packages) {
        return of(List.of(packages));
    }

    /**
     * A restore of these packages, as {@link #of(String...)}.
     *
     * @param packages the packages, at least one
     * @return the restore
     * @throws IllegalArgumentException if none is named, or one names no package and version
     */
    public static PackageRestore of(List<String> packages) {
        Objects.requireNonNull(packages, "packages");
        if (packages.isEmpty()) throw new IllegalArgumentException("name at least one package, as NodaTime@3.3.7");
        PackageRestore r = new PackageRestore();
        for (String p : packages) r.packages.add(PackageSpec.parse(Objects.requireNonNull(p, "package")));
        return r;
    }

    /**
     * The runtimes to restore for: {@code "mono"}, {@code "dotnet"}, or both
     * (the default).
     *
     * @param names one or both runtime names
     * @return this restore
     * @throws IllegalArgumentException if a name is no runtime, or none is given
     */
    public PackageRestore runtimes(String... names) {
        if (names.length == 0) throw new IllegalArgumentException("name a runtime: mono, dotnet");
        List<String> chosen = new ArrayList<>();
        for (String n : names) {
            RestoreTarget.of(Objects.requireNonNull(n, "runtime"));
            if (!chosen.contains(n)) chosen.add(n);
        }
        runtimes.clear();
        runtimes.addAll(chosen);
        return this;
    }

    /**
     * Another NuGet feed to take packages from, beside the configured ones.
     *
     * @param feed a feed's URL or a folder of packages
     * @return this restore
     */
    public PackageRestore source(String feed) {
        sources.add(Objects.requireNonNull(feed, "feed"));
        return this;
    }

    /**
     * NuGet's global packages folder, where downloaded packages are kept
     * (by default NuGet's own: {@code NUGET_PACKAGES} or {@code ~/.nuget/packages}).
     *
     * @param folder the folder
     * @return this restore
     */
    public PackageRestore packagesFolder(Path folder) {
        packagesFolder = Objects.requireNonNull(folder, "folder");
        return this;
    }

    /**
     * The {@code dotnet} command to run (by default found on {@code PATH},
     * in {@code DOTNET_ROOT}, {@code /usr/share/dotnet},
     * {@code /usr/lib/dotnet} or {@code ~/.dotnet}).
     *
     * @param command the path of dotnet
     * @return this restore
     */
    public PackageRestore dotnet(Path command) {
        dotnet = Objects.requireNonNull(command, "command");
        return this;
    }

    /**
     * Whether to restore even when a folder already holds what is asked for.
     *
     * @param always true to restore every time
     * @return this restore
     */
    public PackageRestore force(boolean always) {
        force = always;
        return this;
    }

    /**
     * Where progress lines go (one per runtime started, finished or up to
     * date, and NuGet's warnings); by default nowhere.
     *
     * @param lines the receiver of each line
     * @return this restore
     */
    public PackageRestore log(Consumer<String> lines) {
        log = Objects.requireNonNull(lines, "lines");
        return this;
    }

    /**
     * How long one runtime's restore may take before it is ended (default 15 minutes).
     *
     * @param limit the time limit
     * @return this restore
     */
    public PackageRestore timeout(Duration limit) {
        timeout = Objects.requireNonNull(limit, "limit");
        return this;
    }

    /** The environment dotnet runs with and is searched in (tests give one without the SDK). */
    PackageRestore environment(Map<String, String> env) {
        environment = new HashMap<>(env);
        return this;
    }

    /**
     * Restores the packages into {@code output/<runtime>} for each runtime.
     *
     * @param output the folder that receives one folder per runtime; made if missing
     * @return each runtime's folder, by runtime name, in the order restored
     * @throws RestoreException if the SDK is missing or too old, NuGet cannot restore a package for a runtime
     *     (the message holds NuGet's errors), or a folder cannot be written
     */
    public Map<String, Path> into(Path output) {
        Objects.requireNonNull(output, "output");
        Path out = output.toAbsolutePath().normalize();
        Map<String, RuntimeFolder> folders = new LinkedHashMap<>();
        for (String runtime : runtimes) {
            RuntimeFolder f = new RuntimeFolder(RestoreTarget.of(runtime), out, packages, sources, packagesFolder);
            folders.put(runtime, f);
        }
        List<RuntimeFolder> pending = new ArrayList<>();
        for (RuntimeFolder f : folders.values()) {
            if (!force && f.upToDate()) {
                log.accept(f.target.runtime + ": up to date in " + f.folder);
            } else {
                pending.add(f);
            }
        }
        if (!pending.isEmpty()) restore(pending);
        Map<String, Path> result = new LinkedHashMap<>();
        folders.forEach((runtime, f) -> result.put(runtime, f.folder));
        return result;
    }

    private void restore(List<RuntimeFolder> pending) {
        DotnetSdk sdk = DotnetSdk.find(dotnet, environment);
        for (RuntimeFolder f : pending) {
            if (sdk.newestMajor() < f.target.minimumSdk) {
                throw new RestoreException("the " + f.target.runtime + " folder (" + f.target.targetFramework
                        + ") needs the .NET " + f.target.minimumSdk + " SDK or later; " + sdk.command + " has "
                        + sdk.sdkMajors + ": install a newer SDK, or restore for the other runtime only");
            }
        }
        List<Thread> threads = new ArrayList<>();
        List<RuntimeException> failures = new ArrayList<>();
        for (RuntimeFolder f : pending) {
            Thread t = new Thread(() -> {
                try {
                    f.restore(sdk, timeout, environment, log);
                } catch (RuntimeException e) {
                    synchronized (failures) {
                        failures.add(e);
                    }
                }
            }, "bexil-restore-" + f.target.runtime);
            threads.add(t);
            t.start();
        }
        for (Thread t : threads) {
            try {
                t.join();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new RestoreException("interrupted while restoring", e);
            }
        }
        if (failures.size() == 1) throw failures.get(0);
        if (!failures.isEmpty()) {
            StringBuilder m = new StringBuilder();
            for (RuntimeException e : failures) m.append(m.length() == 0 ? "" : "\n").append(e.getMessage());
            RestoreException all = new RestoreException(m.toString(), failures.get(0));
            for (int i = 1; i < failures.size(); i++) all.addSuppressed(failures.get(i));
            throw all;
        }
    }

    /** Removes a tree of files; used for work folders and replaced runtime folders. */
    static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root, LinkOption.NOFOLLOW_LINKS)) return;
        List<Path> all;
        try (Stream<Path> walk = Files.walk(root)) {
            all = walk.sorted(Comparator.reverseOrder()).collect(Collectors.toList());
        }
        for (Path p : all) Files.delete(p);
    }
}
