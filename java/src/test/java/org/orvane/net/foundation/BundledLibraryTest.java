package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.orvane.net.testing.FreshJvm;

/**
 * An application that finds the library only inside the jar: the copy is
 * unpacked, loaded and deleted with its directory at once, so nothing stays
 * behind, whether the JVM exits or dies.
 */
class BundledLibraryTest {
    @TempDir
    Path base;

    static String listing(Path dir) throws IOException {
        try (Stream<Path> s = Files.list(dir)) {
            return s.map(p -> p.getFileName().toString()).collect(Collectors.joining(","));
        }
    }

    @ParameterizedTest(name = "{0}, unpacked into {1}")
    @CsvSource({
        "exit, java.io.tmpdir",
        "halt, java.io.tmpdir",
        // A directory of one's own (where /tmp is mounted noexec); java.io.tmpdir does not exist.
        "exit, org.orvane.net.tmpdir",
    })
    void theUnpackedLibraryAndItsDirectoryAreGoneOnceLoaded(String end, String property) throws IOException {
        Path unpackInto = Files.createDirectory(base.resolve("unpack"));
        List<String> options = new ArrayList<>();
        if (property.equals("java.io.tmpdir")) {
            options.add("-Djava.io.tmpdir=" + unpackInto);
        } else {
            options.add("-Djava.io.tmpdir=" + base.resolve("absent"));
            options.add("-D" + property + "=" + unpackInto);
        }

        FreshJvm.Result r = FreshJvm.runFromJar(options, BundledLibraryMain.class, unpackInto.toString(), end);

        assertEquals(0, r.exitCode, r::toString);
        assertEquals(List.of(" from the jar"), r.marked("text|"), r::toString);
        assertEquals(List.of(" "), r.marked("left|"), r::toString);
        assertEquals("", listing(unpackInto), r::toString);
    }
}
