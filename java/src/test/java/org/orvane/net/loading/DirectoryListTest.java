package org.orvane.net.loading;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.loading.LoadingSteps.Outcome;
import org.orvane.net.testing.RuntimeText;

/**
 * What loading puts into the directory list when the path has no usable
 * directory part, seen in a fresh JVM per case. An empty entry makes the
 * handler's candidate "/" + short name + ".dll": a file of that name at the
 * root of the file system, which only an empty entry finds (a short name
 * holds no "/", so nothing else leads there). The case that finds one needs
 * a root it may write a file to.
 */
class DirectoryListTest {
    @TempDir
    Path base;

    static Stream<Arguments> firstCalls() {
        return Stream.of(
                Arguments.of("load:/", true),
                Arguments.of("load:LoadingUser.dll", true),
                Arguments.of("load:@/absent/absent.dll", false),
                Arguments.of("byname:LoadingUser", false));
    }

    @ParameterizedTest(name = "{0}: empty entry = {1}")
    @MethodSource("firstCalls")
    void aPathWithoutADirectoryPartLeavesAnEmptyEntry(String first, boolean emptyEntry) throws IOException {
        String shortName = "bexil-marker-" + ProcessHandle.current().pid() + "-" + System.nanoTime();
        Path marker = Path.of("/", shortName + ".dll");
        assumeTrue(Files.isWritable(marker.getParent()), "the file system's root is not writable here");
        Layout.junk(marker);
        try {
            probe(first, emptyEntry, shortName, marker);
        } finally {
            Files.deleteIfExists(marker);
        }
    }

    private void probe(String first, boolean emptyEntry, String shortName, Path marker) {
        List<String> steps = new ArrayList<>();
        steps.add(first.replace("@", base.toString()));
        // Registers the handler (if the first call did not) with an entry that is not empty.
        steps.add("load:" + base.resolve("other/absent.dll"));
        steps.add("byname:" + shortName + ", Version=1.0.0.0");

        List<Outcome> out = LoadingSteps.run(steps.toArray(new String[0]));

        assertFalse(out.get(0).ok(), out::toString);
        assertTrue(out.get(0).message().startsWith("Failure Loading library: System."), out::toString);
        Outcome probe = out.get(2);
        assertEquals("System.InvalidOperationException", probe.netType(), probe::toString);
        if (emptyEntry) {
            // Found and refused: the handler reached the marker from the empty entry.
            assertTrue(probe.message().startsWith("Failure Loading library: System.BadImageFormatException"),
                    probe::toString);
            assertTrue(probe.message().contains(marker.toString()), probe::toString);
        } else {
            assertTrue(probe.message().startsWith("Failure Loading library: System.IO.FileNotFoundException: "
                    + RuntimeText.assemblyNotFound(shortName + ", Version=1.0.0.0")), probe::toString);
        }
    }
}
