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

    /** What LoadedLibraryMain reports in a fresh JVM started from the jar (or another jar). */
    private List<String> outcome(Path otherJar, String... options) throws IOException {
        Path report = Files.createTempFile(temp, "report", ".txt");
        FreshJvm.Launch launch = new FreshJvm.Launch(LoadedLibraryMain.class);
        FreshJvm.Result r = (otherJar == null ? launch.fromJar() : launch.fromJar(otherJar)).withoutProperty(RUNTIME)
                .jvmOptions(List.of(options)).args(report.toString()).run();
        assertEquals(0, r.exitCode, r::toString);
        return Files.readAllLines(report);
    }

    private List<String> outcome(String... options) throws IOException {
        return outcome(null, options);
    }

    private static Path currentLibrary() throws IOException {
        return Path.of(System.getProperty(LIBRARY)).toRealPath();
    }

    @Test
    void theRuntimePropertyPicksThatRuntimesCopyInTheJar() throws IOException {
        List<String> lines = outcome("-D" + RUNTIME + "=" + CURRENT.propertyValue());
        assertEquals(1, lines.size(), lines::toString);
        // Unpacked into a directory of its own and already deleted.
        assertTrue(lines.get(0).matches("loaded\\| /.*/bexil-[^/]+/" + CURRENT.libraryFile().replace(".", "\\.")
                + " \\(deleted\\)"), lines::toString);
    }

    @Test
    void withoutThePropertyTheRuntimeIsMono() throws IOException {
        // Whatever the jar holds, no property behaves exactly as "mono".
        List<String> unset = outcome().stream().map(LibrarySelectionTest::withoutTempDir)
                .collect(Collectors.toList());
        List<String> mono = outcome("-D" + RUNTIME + "=mono").stream().map(LibrarySelectionTest::withoutTempDir)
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
        List<String> lines = outcome("-D" + RUNTIME + "=" + OTHER.propertyValue(),
                "-D" + LIBRARY + "=" + currentLibrary());
        assertEquals(List.of("loaded| " + currentLibrary()), lines);
    }

    @Test
    void javaLibraryPathIsSearchedByTheRuntimesLibraryName() throws IOException {
        Path dir = Files.createDirectory(temp.resolve("lib"));
        Path copy = Files.copy(currentLibrary(), dir.resolve(CURRENT.libraryFile()));
        List<String> lines = outcome("-D" + RUNTIME + "=" + CURRENT.propertyValue(),
                "-Djava.library.path=" + dir);
        assertEquals(List.of("loaded| " + copy.toRealPath()), lines);
    }

    @ParameterizedTest(name = "\"{0}\"")
    @ValueSource(strings = {"coreclr", "Mono", "mono ", "dotnet,mono"})
    void anUnknownRuntimeIsRefusedNamingTheAllowedOnesEvenBesideAnExplicitPath(String value) throws IOException {
        String expected = "error| -D" + RUNTIME + "=" + value
                + " names no runtime of bexil: allowed are mono, dotnet (default mono)";
        assertEquals(List.of(expected), outcome("-D" + RUNTIME + "=" + value));
        assertEquals(List.of(expected), outcome("-D" + RUNTIME + "=" + value, "-D" + LIBRARY + "=" + currentLibrary()));
    }

    @Test
    void aRuntimeMissingFromTheJarIsNamedWithWhatTheJarHolds() throws IOException {
        // A jar as a build with only the current runtime makes it.
        Path jar = Files.copy(Path.of(System.getProperty("bexil.jar")), temp.resolve("bexil-2.0.jar"));
        try (FileSystem zip = FileSystems.newFileSystem(URI.create("jar:" + jar.toUri()), Map.of())) {
            Files.deleteIfExists(zip.getPath("/native/linux-x86_64/" + OTHER.libraryFile()));
            assertTrue(Files.exists(zip.getPath("/native/linux-x86_64/" + CURRENT.libraryFile())));
        }
        List<String> lines = outcome(jar, "-D" + RUNTIME + "=" + OTHER.propertyValue());
        String other = OTHER.propertyValue();
        assertEquals(List.of("error| " + OTHER.libraryFile() + " (runtime " + other + ") is neither on java.library.path"
                + " nor bundled in the jar, which holds only " + CURRENT.propertyValue() + " (" + CURRENT.libraryFile()
                + "); choose a runtime with -D" + RUNTIME + " or set -D" + LIBRARY + "=/full/path/" + OTHER.libraryFile()),
                lines);
    }
}
