package org.orvane.net.nuget;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.testing.FreshJvm;
import org.orvane.net.testing.RuntimeText;
import org.orvane.net.testing.Runtimes;

/**
 * The folders that the build restored with {@code java -jar bexil-2.0.jar
 * restore} (Microsoft.Data.Sqlite and NodaTime with their dependencies, one
 * folder per runtime): what each holds, and loading them.
 */
class PackageFolderTest {
    private static Path folders() {
        String dir = System.getProperty("bexil.nuget.folders");
        if (dir == null) throw new IllegalStateException("system property bexil.nuget.folders is not set");
        return Paths.get(dir);
    }

    private static String runtime() {
        return Runtimes.current().propertyValue();
    }

    @Test
    void aProgramFromTheJarUsesBothPackagesWithoutAFileCopiedByHand() {
        FreshJvm.Result r = FreshJvm.runFromJar(List.of(), PackagesMain.class, folders().toString());
        assertEquals(0, r.exitCode, r::toString);
        assertEquals(List.of("Lyon,Paris 2624900"), r.marked("sqlite: "), r::toString);
        assertEquals(1, r.marked("sqlite version: 3.").size(), r::toString);
        // 01:30 UTC is 03:30 in Paris: the clocks went forward at 02:00 that night.
        assertEquals(List.of("2024-03-31T03:30:00 Europe/Paris (+02)"), r.marked("nodatime: "), r::toString);
        assertEquals(List.of("33y 9m 12d"), r.marked("period: "), r::toString);
    }

    @Test
    void eachRuntimesFolderHoldsTheBuildsForItAndTheNativeLibraryBesideThem() throws IOException {
        Path own = folders().resolve(runtime());
        String deps = Files.readString(own.resolve("bexil-packages.deps.json"), StandardCharsets.UTF_8);
        // NuGet's choice: netstandard2.0 builds for Mono, the newest .NET build for .NET 10.
        assertTrue(deps.contains(RuntimeText.pick("\".NETStandard,Version=v2.0/linux-x64\"",
                "\".NETCoreApp,Version=v10.0/linux-x64\"")), deps);
        assertTrue(deps.contains(RuntimeText.pick("\"lib/netstandard2.0/NodaTime.dll\"", "\"lib/net8.0/NodaTime.dll\"")),
                deps);
        assertTrue(Files.isRegularFile(own.resolve("libe_sqlite3.so")), "the native library beside the assemblies");
        assertTrue(Files.notExists(own.resolve("runtimes")), "nothing left under runtimes/");
        // The netstandard2.0 closure brings what Mono's framework lacks; .NET 10 has it built in.
        assertEquals(RuntimeText.onMono(), Files.exists(own.resolve("System.Memory.dll")));
        assertEquals(RuntimeText.onMono(), Files.exists(own.resolve("System.Runtime.CompilerServices.Unsafe.dll")));
    }

    @Test
    void theRuntimesOwnFolderLoadsByItselfToo() {
        try (NetAssembly noda = NetAssembly.loadFolder(folders().resolve(runtime()), "NodaTime")) {
            assertEquals(folders().resolve(runtime()).resolve("NodaTime.dll").toString(), noda.get(String.class, "Location"));
        }
    }

    @Test
    void foldersForTheOtherRuntimeOrWithoutTheAssemblyAreRefusedWithWhatToDo(@TempDir Path tmp) throws IOException {
        String other = RuntimeText.pick("dotnet", "mono");
        Path onlyOther = tmp.resolve("only-other");
        describe(onlyOther.resolve(other), other);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> NetAssembly.loadFolder(onlyOther, "NodaTime"));
        assertEquals(onlyOther + " holds packages restored for " + other + " only, and this JVM runs " + runtime()
                + ": restore them with --runtime " + runtime() + " (or both)", e.getMessage());

        IllegalArgumentException direct = assertThrows(IllegalArgumentException.class,
                () -> NetAssembly.loadFolder(onlyOther.resolve(other), "NodaTime"));
        assertEquals(onlyOther.resolve(other) + " was restored for " + other + ", and this JVM runs " + runtime()
                + ": restore the packages with --runtime " + runtime() + " (or both)", direct.getMessage());

        IllegalArgumentException missing = assertThrows(IllegalArgumentException.class,
                () -> NetAssembly.loadFolder(folders(), "Newtonsoft.Json"));
        assertTrue(missing.getMessage().startsWith("no assembly Newtonsoft.Json.dll in " + folders().resolve(runtime())
                + "; it holds: Microsoft.Data.Sqlite, NodaTime, SQLitePCLRaw.batteries_v2,"), missing.getMessage());

        for (String notAName : new String[] {"../mono/NodaTime", "NodaTime.dll/x", ""}) {
            assertThrows(IllegalArgumentException.class, () -> NetAssembly.loadFolder(folders(), notAName), notAName);
        }
        assertThrows(IllegalArgumentException.class, () -> NetAssembly.loadFolder(tmp.resolve("none"), "NodaTime"));
    }

    private static void describe(Path folder, String runtime) throws IOException {
        Files.createDirectories(folder);
        Files.writeString(folder.resolve("bexil-packages.properties"), "runtime=" + runtime + "\n");
    }
}
