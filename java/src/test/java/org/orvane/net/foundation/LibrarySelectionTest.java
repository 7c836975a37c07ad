package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.net.URI;
import java.nio.file.FileSystem;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;
import org.orvane.net.testing.FreshJvm;
import org.orvane.net.testing.Runtimes;

/**
 * Which native library an application gets: the runtime property picks the
 * jar's copy or the name on java.library.path, an explicit path wins over
 * it, a bad value or a runtime the jar lacks is refused with a clear text.
 * Each case in a fresh JVM, since a process loads one library once.
 */
class LibrarySelectionTest {
    private static final String RUNTIME = "org.orvane.net.runtime";
    private static final String LIBRARY = "org.orvane.net.library";

    @TempDir
    Path temp;

    private static final Runtimes CURRENT = Runtimes.current();
    private static final Runtimes OTHER = CURRENT == Runtimes.MONO ? Runtimes.DOTNET : Runtimes.MONO;

    /** The "loaded| " and "error| " lines of a run of LoadedLibraryMain. */
    private static List<String> outcome(FreshJvm.Result r) {
        assertEquals(0, r.exitCode, r::toString);
        return r.lines().stream().filter(l -> l.startsWith("loaded| ") || l.startsWith("error| "))
                .collect(Collectors.toList());
    }

    private static FreshJvm.Result fromJar(String... options) {
        return new FreshJvm.Launch(LoadedLibraryMain.class).fromJar().withoutProperty(RUNTIME)
                .jvmOptions(List.of(options)).run();
    }

    private static Path currentLibrary() throws IOException {
        return Path.of(System.getProperty(LIBRARY)).toRealPath();
    }

    @Test
    void theRuntimePropertyPicksThatRuntimesCopyInTheJar() {
        FreshJvm.Result r = fromJar("-D" + RUNTIME + "=" + CURRENT.propertyValue());
        List<String> lines = outcome(r);
        assertEquals(1, lines.size(), r::toString);
        // Unpacked into a directory of its own and already deleted.
        assertTrue(lines.get(0).matches("loaded\\| /.*/bexil-[^/]+/" + CURRENT.libraryFile().replace(".", "\\.")
                + " \\(deleted\\)"), r::toString);
    }

    @Test
    void withoutThePropertyTheRuntimeIsMono() {
        // Whatever the jar holds, no property behaves exactly as "mono".
        List<String> unset = outcome(fromJar()).stream().map(LibrarySelectionTest::withoutTempDir)
                .collect(Collectors.toList());
        List<String> mono = outcome(fromJar("-D" + RUNTIME + "=mono")).stream().map(LibrarySelectionTest::withoutTempDir)
                .collect(Collectors.toList());
        assertEquals(mono, unset);
        assertEquals(1, unset.size(), unset::toString);
        assertTrue(unset.get(0).contains("libbexil-mono-2.0.so"), unset::toString);
    }

    private static String withoutTempDir(String line) {
        return line.replaceAll("/bexil-[^/]+/", "/bexil-*/");
    }

    @Test
    void anExplicitPathWinsOverTheRuntimeProperty() throws IOException {
        List<String> lines = outcome(fromJar("-D" + RUNTIME + "=" + OTHER.propertyValue(),
                "-D" + LIBRARY + "=" + currentLibrary()));
        assertEquals(List.of("loaded| " + currentLibrary()), lines);
    }

    @Test
    void javaLibraryPathIsSearchedByTheRuntimesLibraryName() throws IOException {
        Path dir = Files.createDirectory(temp.resolve("lib"));
        Path copy = Files.copy(currentLibrary(), dir.resolve(CURRENT.libraryFile()));
        List<String> lines = outcome(fromJar("-D" + RUNTIME + "=" + CURRENT.propertyValue(),
                "-Djava.library.path=" + dir));
        assertEquals(List.of("loaded| " + copy.toRealPath()), lines);
    }

    @ParameterizedTest(name = "\"{0}\"")
    @ValueSource(strings = {"coreclr", "Mono", "mono ", "dotnet,mono"})
    void anUnknownRuntimeIsRefusedNamingTheAllowedOnesEvenBesideAnExplicitPath(String value) throws IOException {
        String expected = "error| -D" + RUNTIME + "=" + value
                + " names no runtime of bexil: allowed are mono, dotnet (default mono)";
        assertEquals(List.of(expected), outcome(fromJar("-D" + RUNTIME + "=" + value)));
        assertEquals(List.of(expected), outcome(fromJar("-D" + RUNTIME + "=" + value, "-D" + LIBRARY + "=" + currentLibrary())));
    }

    @Test
    void aRuntimeMissingFromTheJarIsNamedWithWhatTheJarHolds() throws IOException {
        // A jar as a build with only the current runtime makes it.
        Path jar = Files.copy(Path.of(System.getProperty("bexil.jar")), temp.resolve("bexil-2.0.jar"));
        try (FileSystem zip = FileSystems.newFileSystem(URI.create("jar:" + jar.toUri()), Map.of())) {
            Files.deleteIfExists(zip.getPath("/native/linux-x86_64/" + OTHER.libraryFile()));
            assertTrue(Files.exists(zip.getPath("/native/linux-x86_64/" + CURRENT.libraryFile())));
        }
        FreshJvm.Result r = new FreshJvm.Launch(LoadedLibraryMain.class).fromJar(jar).withoutProperty(RUNTIME)
                .jvmOption("-D" + RUNTIME + "=" + OTHER.propertyValue()).run();
        String other = OTHER.propertyValue();
        assertEquals(List.of("error| " + OTHER.libraryFile() + " (runtime " + other + ") is neither on java.library.path"
                + " nor bundled in the jar, which holds only " + CURRENT.propertyValue() + " (" + CURRENT.libraryFile()
                + "); choose a runtime with -D" + RUNTIME + " or set -D" + LIBRARY + "=/full/path/" + OTHER.libraryFile()),
                outcome(r));
    }
}
