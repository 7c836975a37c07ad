package org.orvane.net.nuget;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;
import java.util.function.Supplier;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.FreshJvm;
import org.orvane.net.testing.RuntimeText;
import org.orvane.net.testing.Runtimes;

/**
 * Component folders as plain {@code dotnet publish} lays them out: the build
 * publishes a tiny project that uses Microsoft.Data.Sqlite (netstandard2.0
 * for Mono, net10.0 for .NET 10), whose libe_sqlite3.so stays under
 * runtimes/linux-x64/native/. Loaded by folder or by its .deps.json, its
 * managed and native dependencies resolve on both runtimes; a plain
 * loadFile of the same assembly does not find the native one.
 */
class ComponentFolderTest {
    private static final String NATIVE = "runtimes/linux-x64/native/libe_sqlite3.so";

    @TempDir
    Path tmp;

    private static Path published() {
        String dir = System.getProperty("bexil.nuget.published");
        if (dir == null) throw new IllegalStateException("system property bexil.nuget.published is not set");
        return Paths.get(dir).resolve(Runtimes.current().propertyValue());
    }

    @Test
    void aPublishedFolderLoadsWithItsNativeLibraryByFolderOrByDepsJson() throws IOException {
        Path dir = published();
        assertTrue(Files.isRegularFile(dir.resolve(NATIVE)), "the fixture keeps the native library under runtimes/");
        assertTrue(Files.notExists(dir.resolve("libe_sqlite3.so")), "and not beside the assemblies");
        Path withoutNative = copy(dir, tmp.resolve("without-native"));
        Files.delete(withoutNative.resolve(NATIVE));

        // way, folder, what the query prints
        Object[][] cases = {
            {"folder", dir, "sqlite: SQLite 3."},
            {"deps", dir, "sqlite: SQLite 3."},
            {"component", dir, "sqlite: SQLite 3."},
            // What the folder's context mends: beside the assembly, no runtime finds the library.
            {"file", dir, "failed: System.DllNotFoundException: "},
            {"folder", withoutNative, "failed: System.DllNotFoundException: "},
        };
        for (Object[] c : cases) {
            String way = (String) c[0];
            Path folder = (Path) c[1];
            String expected = (String) c[2];
            FreshJvm.Result r = FreshJvm.run(List.of("-Dorg.orvane.net.debug=load,resolve"),
                    ComponentFolderMain.class, way, folder.toString());
            Supplier<String> what = () -> way + " " + folder + "\n" + r;
            assertEquals(0, r.exitCode, what);
            assertEquals(List.of(folder.resolve("Microsoft.Data.Sqlite.dll").toString()), r.marked("location: "), what);
            List<String> printed = Stream.concat(r.marked("sqlite: ").stream().map(s -> "sqlite: " + s),
                    r.marked("failed: ").stream().map(s -> "failed: " + s)).toList();
            assertEquals(1, printed.size(), what);
            assertTrue(printed.get(0).startsWith(expected), what);
            if (expected.startsWith("failed")) {
                assertTrue(printed.get(0).contains("e_sqlite3"), what); // the message names the library
                continue;
            }
            List<String> debug = r.stderr.lines().filter(l -> l.startsWith("bexil[")).toList();
            // One context for the folder, however many of its assemblies load.
            assertEquals(1, debug.stream().filter(l -> l.startsWith("bexil[load] component folder " + folder + ": "))
                    .count(), what);
            String nativeFile = folder.resolve(NATIVE).toString();
            assertTrue(debug.stream().anyMatch(l -> l.equals(RuntimeText.pick(
                    "bexil[load] component folder " + folder + ": probes its root; native libraries mapped: "
                            + "libe_sqlite3.so -> " + nativeFile + ", libe_sqlite3 -> " + nativeFile + ", e_sqlite3 -> "
                            + nativeFile,
                    "bexil[resolve] context of " + folder + " asks for native library e_sqlite3: " + nativeFile))),
                    what);
            assertTrue(r.stdout.lines().noneMatch(l -> l.contains("bexil[")), what);
            if (way.equals("component")) assertEquals(List.of("Paris 2102650"), r.marked("component: "), what);
        }
    }

    @Test
    void aPlatformBuildUnderRuntimesWinsOverThePortableOneInTheRoot() throws IOException {
        // LoadingUser needs LoadingDep: the root holds the build that answers
        // "second", runtimes/unix/lib/netstandard2.0 the one that answers "first".
        Path dir = Files.createDirectories(tmp.resolve("platform"));
        Files.copy(Bridge.fixture("loading/LoadingUser"), dir.resolve("LoadingUser.dll"));
        Files.copy(Bridge.fixture("loading/second/LoadingDep"), dir.resolve("LoadingDep.dll"));
        Path unix = Files.createDirectories(dir.resolve("runtimes/unix/lib/netstandard2.0"));
        Files.copy(Bridge.fixture("loading/first/LoadingDep"), unix.resolve("LoadingDep.dll"));
        Files.writeString(dir.resolve("LoadingUser.deps.json"), """
                {
                  "runtimeTarget": { "name": ".NETCoreApp,Version=v10.0" },
                  "targets": {
                    ".NETCoreApp,Version=v10.0": {
                      "LoadingUser/1.0.0": {
                        "dependencies": { "LoadingDep": "1.0.0" },
                        "runtime": { "LoadingUser.dll": {} }
                      },
                      "LoadingDep/1.0.0": {
                        "runtime": { "lib/netstandard2.0/LoadingDep.dll": {} },
                        "runtimeTargets": {
                          "runtimes/unix/lib/netstandard2.0/LoadingDep.dll": { "rid": "unix", "assetType": "runtime" }
                        }
                      }
                    }
                  },
                  "libraries": {
                    "LoadingUser/1.0.0": { "type": "project", "serviceable": false, "sha512": "" },
                    "LoadingDep/1.0.0": { "type": "project", "serviceable": false, "sha512": "" }
                  }
                }
                """);
        Path platform = unix.resolve("LoadingDep.dll");
        String dep = "LoadingDep, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
        // The dependency as a reference of LoadingUser finds it; loaded by itself, the folder's context picks it too.
        String referenced = RuntimeText.pick(
                "bexil[resolve] component folder " + dir + " for " + dep + ": tried " + platform + ": found, loading it",
                "bexil[resolve] context of " + dir + " asks for " + dep + ": " + platform);
        String direct = RuntimeText.pick(
                "bexil[resolve] component folder " + dir + " loads LoadingDep.dll from " + platform + ", its platform build",
                "bexil[resolve] context of " + dir + " loads LoadingDep.dll from " + platform
                        + ", as LoadingUser.deps.json lists it");
        // loads, what they print, the resolve line that shows the choice
        Object[][] cases = {
            {new String[] {"LoadingUser"}, List.of("origin: first"), referenced},
            {new String[] {"LoadingDep", "LoadingUser"}, List.of("direct: first from " + platform, "origin: first"),
                direct},
        };
        for (Object[] c : cases) {
            List<String> args = new java.util.ArrayList<>(List.of(dir.toString()));
            args.addAll(List.of((String[]) c[0]));
            FreshJvm.Result r = FreshJvm.run(List.of("-Dorg.orvane.net.debug=resolve"), PlatformBuildMain.class,
                    args.toArray(new String[0]));
            Supplier<String> what = () -> args + "\n" + r;
            assertEquals(0, r.exitCode, what);
            assertEquals(c[1], r.marked("<<platform>> "), what);
            assertTrue(r.stderr.lines().anyMatch(l -> l.equals(c[2])), what);
        }
    }

    @Test
    void foldersAndListsThatDoNotFitAreRefusedWithWhatToDo() throws IOException {
        Path dir = published();
        Path other = copy(dir, tmp.resolve("other"));
        Files.copy(Bridge.fixture("loading/LoadingUser"), other.resolve("LoadingUser.dll"));
        Path orphan = Files.createDirectories(tmp.resolve("orphan"));
        Files.copy(dir.resolve("Published.deps.json"), orphan.resolve("Published.deps.json"));
        Path several = copy(dir, tmp.resolve("several"));
        Files.copy(dir.resolve("Published.deps.json"), several.resolve("Second.deps.json"));
        Files.copy(Bridge.fixture("loading/LoadingUser"), several.resolve("LoadingUser.dll"));

        // what, the load, the start of its message
        Object[][] cases = {
            {"a folder without the assembly", (Runnable) () -> NetAssembly.loadFolder(dir, "NodaTime"),
                "no assembly NodaTime.dll in " + dir + "; it holds: Microsoft.Data.Sqlite, Published, SQLitePCLRaw."},
            {"a list of another component", (Runnable) () -> NetAssembly.loadComponent(
                    other.resolve("Published.deps.json"), "LoadingUser"),
                "Published.deps.json does not list LoadingUser.dll: it describes another component"},
            {"a folder whose only list is another component's", (Runnable) () -> NetAssembly.loadFolder(
                    other, "LoadingUser"),
                "Published.deps.json does not list LoadingUser.dll: it describes another component"},
            {"a list without its assembly", (Runnable) () -> NetAssembly.loadComponent(
                    orphan.resolve("Published.deps.json")),
                "no Published.dll beside " + orphan.resolve("Published.deps.json")},
            {"an assembly for a list", (Runnable) () -> NetAssembly.loadComponent(dir.resolve("Published.dll")),
                "not a .deps.json file: " + dir.resolve("Published.dll")},
            {"no such list", (Runnable) () -> NetAssembly.loadComponent(tmp.resolve("None.deps.json")),
                "no file " + tmp.resolve("None.deps.json")},
            {"an assembly the list has not", (Runnable) () -> NetAssembly.loadComponent(
                    dir.resolve("Published.deps.json"), "NodaTime"),
                "no assembly NodaTime.dll in " + dir},
            {"a folder of several components", (Runnable) () -> NetAssembly.loadFolder(several, "LoadingUser"),
                several + " holds the .deps.json of several components (Published.deps.json, Second.deps.json): "
                        + "name the one LoadingUser belongs to with NetAssembly.loadComponent(depsJson, \"LoadingUser\")"},
        };
        for (Object[] c : cases) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, ((Runnable) c[1])::run,
                    (String) c[0]);
            assertTrue(e.getMessage().startsWith((String) c[2]), c[0] + ": " + e.getMessage());
        }
    }

    private static Path copy(Path from, Path to) throws IOException {
        try (Stream<Path> files = Files.walk(from)) {
            for (Path f : (Iterable<Path>) files::iterator) {
                Path target = to.resolve(from.relativize(f).toString());
                if (Files.isDirectory(f)) Files.createDirectories(target);
                else Files.copy(f, target);
            }
        }
        return to;
    }
}
