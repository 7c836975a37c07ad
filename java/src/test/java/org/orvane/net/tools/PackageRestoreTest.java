package org.orvane.net.tools;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The restore command and API: its command line, its errors without a
 * usable SDK, and how it makes, replaces and keeps folders, against a
 * stand-in dotnet that records its calls; and one real refusal by NuGet. No
 * .NET runtime is started here.
 */
class PackageRestoreTest {
    // Answers --list-sdks with $FAKE_SDKS; "publishes" Fake.dll and libfake.so into -o,
    // or prints $FAKE_ERROR twice as NuGet does for a project and its RID, and fails.
    private static final String FAKE_DOTNET = String.join("\n",
            "#!/bin/sh",
            "echo \"$*\" >> \"$FAKE_LOG\"",
            "case \"$1\" in",
            "  --list-sdks) [ -n \"$FAKE_SDKS\" ] && printf '%s\\n' \"$FAKE_SDKS\"; exit 0 ;;",
            "  publish)",
            "    cp \"$2\" \"$FAKE_LOG.csproj\"",
            "    while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done",
            "    if [ -n \"$FAKE_ERROR\" ]; then",
            "      echo \"/w/bexil-packages.csproj : error $FAKE_ERROR\"; echo \"/w/bexil-packages.csproj : error $FAKE_ERROR\"",
            "      exit 1",
            "    fi",
            "    mkdir -p \"$out\" && echo x > \"$out/Fake.dll\" && echo x > \"$out/libfake.so\"; exit 0 ;;",
            "esac",
            "exit 3", "");

    @TempDir
    Path tmp;

    private Path fake;
    private Path calls;
    private final Map<String, String> env = new HashMap<>();

    private void useFakeDotnet(String sdks) throws IOException {
        fake = tmp.resolve("fake-dotnet");
        Files.writeString(fake, FAKE_DOTNET);
        Files.setPosixFilePermissions(fake, PosixFilePermissions.fromString("rwx------"));
        calls = tmp.resolve("calls.log");
        env.put("PATH", "/usr/bin:/bin");
        env.put("FAKE_LOG", calls.toString());
        env.put("FAKE_SDKS", sdks);
    }

    private PackageRestore restore(String... packages) {
        return PackageRestore.of(packages).dotnet(fake).environment(env);
    }

    private List<String> publishCalls() throws IOException {
        List<String> publishes = new ArrayList<>();
        if (!Files.exists(calls)) return publishes;
        for (String line : Files.readAllLines(calls)) {
            if (line.startsWith("publish ")) publishes.add(line);
        }
        return publishes;
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        "restore NodaTime@3.3.7                              | name the output folder: --output DIR",
        "restore --output out                                 | name at least one package, as NodaTime@3.3.7",
        "restore --output out NodaTime                        | NodaTime: name its version, as NodaTime@1.2.3",
        "restore --output out NodaTime@                       | NodaTime: name its version",
        "restore --output out ../x@1.0                        | \"../x@1.0\" names no NuGet package",
        "restore --output out NodaTime@1<2                    | NodaTime: \"1<2\" is no NuGet version or version range",
        "restore --output out --runtime java NodaTime@3.3.7   | \"java\" names no runtime of bexil: mono, dotnet",
        "restore --output out --colour NodaTime@3.3.7         | unknown option --colour",
        "restore --output                                     | --output needs a value",
        "fetch NodaTime@3.3.7                                 | unknown command \"fetch\"",
    })
    void commandLineMistakesExitWithTwoAndSayWhatIsWrong(String line, String expected) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        int code = Main.run(line.split(" "), new PrintStream(out, true, StandardCharsets.UTF_8),
                new PrintStream(err, true, StandardCharsets.UTF_8));
        String text = err.toString(StandardCharsets.UTF_8);
        assertEquals(2, code, text);
        assertTrue(text.contains(expected), text);
        assertTrue(text.contains("usage: java -jar bexil-2.0.jar restore"), text);
        assertEquals("", out.toString(StandardCharsets.UTF_8));
    }

    @Test
    void withoutAUsableSdkTheErrorSaysWhatToInstall() throws IOException {
        Path none = tmp.resolve("no-such-dir/dotnet");
        RestoreException missing = assertThrows(RestoreException.class,
                () -> PackageRestore.of("NodaTime@3.3.7").dotnet(none).into(tmp.resolve("out")));
        assertTrue(missing.getMessage().startsWith("the .NET SDK's dotnet command was not found (looked in: " + none + ")"),
                missing.getMessage());
        assertTrue(missing.getMessage().contains("install it (.NET 10 SDK for the dotnet runtime's folder"),
                missing.getMessage());
        assertTrue(missing.getMessage().contains("--dotnet /path/to/dotnet"), missing.getMessage());

        useFakeDotnet("");
        RestoreException noSdk = assertThrows(RestoreException.class, () -> restore("NodaTime@3.3.7").into(tmp.resolve("out")));
        assertTrue(noSdk.getMessage().startsWith(fake + " has no .NET SDK (only runtimes, or none): install the .NET SDK"),
                noSdk.getMessage());

        env.put("FAKE_SDKS", "8.0.404 [/fake/sdk]");
        RestoreException old = assertThrows(RestoreException.class, () -> restore("NodaTime@3.3.7").into(tmp.resolve("out")));
        assertEquals("the dotnet folder (net10.0) needs the .NET 10 SDK or later; " + fake
                + " has [8]: install a newer SDK, or restore for the other runtime only", old.getMessage());
        assertEquals(List.of(), publishCalls(), "nothing is published when one runtime cannot be");
        // Mono's netstandard2.0 folder restores with that SDK.
        restore("NodaTime@3.3.7").runtimes("mono").into(tmp.resolve("out"));
        assertEquals(1, publishCalls().size());
        assertFalse(Files.exists(tmp.resolve("out/dotnet")));
    }

    @Test
    void foldersAreMadeWholeReplacedWhenTheRequestChangesAndOtherwiseLeftAlone() throws IOException {
        useFakeDotnet("10.0.401 [/fake/sdk]\n8.0.404 [/fake/sdk]");
        Path out = tmp.resolve("net");
        List<String> log = new ArrayList<>();
        Map<String, Path> folders = restore("NodaTime@3.3.7", "Humanizer.Core@[2.14,3)").log(log::add).into(out);
        assertEquals(Map.of("mono", out.resolve("mono"), "dotnet", out.resolve("dotnet")), folders);
        assertEquals(2, publishCalls().size(), publishCalls().toString());
        for (String runtime : List.of("mono", "dotnet")) {
            Path f = out.resolve(runtime);
            assertTrue(Files.isRegularFile(f.resolve("Fake.dll")) && Files.isRegularFile(f.resolve("libfake.so")));
            String description = Files.readString(f.resolve("bexil-packages.properties"));
            assertTrue(description.contains("\nruntime=" + runtime + "\n"), description);
            assertTrue(description.contains("\npackages=NodaTime@3.3.7 Humanizer.Core@[2.14,3)\n"), description);
            assertTrue(log.stream().anyMatch(l -> l.startsWith(runtime + ": assemblies: 1, native libraries: 1, in " + f + " (")),
                    log.toString());
        }
        assertFalse(Files.exists(out.resolve(".bexil-restore-mono")), "the work folders are gone");
        // A plain version is pinned, a range is kept as written; no build server outlives the run.
        String project = Files.readString(Paths.get(calls + ".csproj"));
        assertTrue(project.contains("<PackageReference Include=\"NodaTime\" Version=\"[3.3.7]\" />"), project);
        assertTrue(project.contains("<PackageReference Include=\"Humanizer.Core\" Version=\"[2.14,3)\" />"), project);
        assertTrue(publishCalls().get(0).contains("--disable-build-servers"), publishCalls().get(0));

        log.clear();
        restore("NodaTime@3.3.7", "Humanizer.Core@[2.14,3)").log(log::add).into(out);
        assertEquals(2, publishCalls().size(), "up to date: nothing published");
        assertEquals(List.of("mono: up to date in " + out.resolve("mono"), "dotnet: up to date in " + out.resolve("dotnet")),
                log);

        Files.writeString(out.resolve("mono/Stale.dll"), "x");
        restore("NodaTime@3.3.7").runtimes("mono").into(out);
        assertEquals(3, publishCalls().size());
        assertFalse(Files.exists(out.resolve("mono/Stale.dll")), "a replaced folder keeps nothing of the old one");
        restore("NodaTime@3.3.7").runtimes("mono").force(true).into(out);
        assertEquals(4, publishCalls().size());
    }

    @Test
    void aFolderThatRestoreDidNotMakeIsNeverReplaced() throws IOException {
        useFakeDotnet("10.0.401 [/fake/sdk]");
        Path mine = tmp.resolve("net/mono");
        Files.createDirectories(mine);
        Files.writeString(mine.resolve("notes.txt"), "mine");
        RestoreException e = assertThrows(RestoreException.class,
                () -> restore("NodaTime@3.3.7").runtimes("mono").into(tmp.resolve("net")));
        assertEquals(mine + " exists and was not made by bexil restore (it has no bexil-packages.properties): it is not "
                + "replaced; choose another output folder or remove it", e.getMessage());
        assertEquals("mine", Files.readString(mine.resolve("notes.txt")));
    }

    @Test
    void nugetsErrorsArePassedOnOnceWithAHintForMono() throws IOException {
        useFakeDotnet("10.0.401 [/fake/sdk]");
        env.put("FAKE_ERROR", "NU1202: Package X 2.0.0 is not compatible with netstandard2.0.");
        RestoreException e = assertThrows(RestoreException.class,
                () -> restore("X@2.0.0").runtimes("mono").into(tmp.resolve("net")));
        assertEquals("mono: NuGet could not restore [X@2.0.0] for netstandard2.0\n"
                + "  error NU1202: Package X 2.0.0 is not compatible with netstandard2.0.\n"
                + "  A package without a netstandard2.0 or .NET Framework build does not run on Mono: restore it for "
                + "dotnet only (--runtime dotnet), or pick an older version that has one.", e.getMessage());
        assertFalse(Files.exists(tmp.resolve("net/mono")), "a failed restore leaves no folder");
        assertFalse(Files.exists(tmp.resolve("net/.bexil-restore-mono")));
    }

    /** The real SDK and feed: NuGet's own refusal of a package that has no build for Mono. */
    @Test
    void aPackageWithoutABuildForMonoIsRefusedByNuGetWithWhatToDo() {
        String packages = System.getProperty("bexil.nuget.packages");
        if (packages == null) throw new IllegalStateException("system property bexil.nuget.packages is not set");
        RestoreException e = assertThrows(RestoreException.class,
                () -> PackageRestore.of("Microsoft.Data.Sqlite@11.0.0").runtimes("mono")
                        .packagesFolder(Paths.get(packages)).into(tmp.resolve("net")));
        assertTrue(e.getMessage().startsWith("mono: NuGet could not restore [Microsoft.Data.Sqlite@11.0.0] for netstandard2.0\n"
                + "  error NU1202: Package Microsoft.Data.Sqlite 11.0.0 is not compatible with netstandard2.0"), e.getMessage());
        assertTrue(e.getMessage().endsWith("restore it for dotnet only (--runtime dotnet), or pick an older version that has one."),
                e.getMessage());
    }
}
