package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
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

    /** The id of a process that has ended. */
    static long deadPid() throws IOException, InterruptedException {
        Process p = new ProcessBuilder("true").start();
        p.waitFor();
        return p.pid();
    }

    static Path leftover(Path base, String name, String... files) throws IOException {
        Path dir = Files.createDirectory(base.resolve(name));
        for (String f : files) Files.write(dir.resolve(f), new byte[100]); // as a copy cut short
        return dir;
    }

    @Test
    void whatADeadProcessLeftWhileUnpackingIsRemovedAndNothingElse() throws Exception {
        Path unpackInto = Files.createDirectory(base.resolve("unpack"));
        String lib = "libbexil-" + System.getProperty("bexil.runtime") + "-2.0.so";
        long dead = deadPid();
        long alive = ProcessHandle.current().pid();
        leftover(unpackInto, "bexil-" + dead + "-1", lib);
        leftover(unpackInto, "bexil-" + dead + "-2", lib, "notes.txt"); // not only the library: stays
        leftover(unpackInto, "bexil-" + alive + "-3", lib);             // its process still runs
        leftover(unpackInto, "bexil-other", lib);                       // no process id

        FreshJvm.Result r = FreshJvm.runFromJar(List.of("-Dorg.orvane.net.tmpdir=" + unpackInto),
                BundledLibraryMain.class, unpackInto.toString(), "exit");

        assertEquals(0, r.exitCode, r::toString);
        assertEquals(List.of(" from the jar"), r.marked("text|"), r::toString);
        assertEquals(Stream.of("bexil-" + alive + "-3", "bexil-" + dead + "-2", "bexil-other").sorted()
                .collect(Collectors.joining(",")), sortedListing(unpackInto), r::toString);
        assertEquals("notes.txt", listing(unpackInto.resolve("bexil-" + dead + "-2")));
    }

    static String sortedListing(Path dir) throws IOException {
        try (Stream<Path> s = Files.list(dir)) {
            return s.map(p -> p.getFileName().toString()).sorted().collect(Collectors.joining(","));
        }
    }

    @ParameterizedTest(name = "mode {0}")
    @CsvSource({"777, false", "1777, true", "700, true", "755, true"})
    void aDirectoryOtherUsersCanWriteIsRefusedUnlessSticky(String mode, boolean loads) throws Exception {
        Path shared = Files.createDirectory(base.resolve("shared"));
        Process chmod = new ProcessBuilder("chmod", mode, shared.toString()).inheritIO().start();
        assertEquals(0, chmod.waitFor());

        FreshJvm.Result r = FreshJvm.runFromJar(List.of("-Dorg.orvane.net.tmpdir=" + shared),
                BundledLibraryMain.class, shared.toString(), "exit");

        if (loads) {
            assertEquals(0, r.exitCode, r::toString);
            assertEquals("", listing(shared), r::toString);
        } else {
            assertNotEquals(0, r.exitCode, r::toString);
            assertTrue(r.stderr.contains("java.lang.UnsatisfiedLinkError: bexil: will not unpack the native library under "
                    + shared.toRealPath() + " (from org.orvane.net.tmpdir): " + shared.toRealPath()
                    + " is writable by other users and not sticky"), r::toString);
            assertEquals("", listing(shared), r::toString);
        }
    }
}
