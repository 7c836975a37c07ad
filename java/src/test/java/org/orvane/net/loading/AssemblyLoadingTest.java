package org.orvane.net.loading;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.function.Function;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.RuntimeText;

/**
 * What the two loading entry points answer, in the suite's own JVM: nothing
 * here depends on what was loaded before.
 */
class AssemblyLoadingTest {
    @TempDir
    static Path base;

    @Test
    void loadingAFileTwiceGivesTwoHandlesOfThatFilesAssembly() {
        Path file = Layout.user(base, "twice/LoadingUser.dll");
        long a = org.orvane.net.Object.loadAssmbly(file.toString());
        long b = org.orvane.net.Object.loadAssmbly(file.toString());
        try {
            assertNotEquals(0, a);
            assertNotEquals(a, b);
            for (long h : new long[] {a, b}) {
                assertEquals(file.toString(), Bridge.wrap(h).invokeForString("get_Location"));
                assertTrue(Bridge.wrap(h).invokeForString("get_FullName").startsWith("LoadingUser, "));
            }
        } finally {
            Bridge.release(a, b);
        }
    }

    @Test
    void loadingByNameFindsWhatTheRuntimeFindsUnderThatName() {
        long partial = org.orvane.net.Object.loadAssmblyByName("mscorlib");
        String fullName = Bridge.wrap(partial).invokeForString("get_FullName");
        long full = org.orvane.net.Object.loadAssmblyByName(fullName);
        try {
            assertTrue(fullName.startsWith("mscorlib, Version="), fullName);
            assertNotEquals(partial, full);
            assertEquals(fullName, Bridge.wrap(full).invokeForString("get_FullName"));
        } finally {
            Bridge.release(partial, full);
        }
    }

    static Stream<Arguments> refusedLoads() {
        Function<String, Long> byPath = org.orvane.net.Object::loadAssmbly;
        Function<String, Long> byName = org.orvane.net.Object::loadAssmblyByName;
        Path junk = Layout.junk(base.resolve("junk/NotAnAssembly.dll"));
        // What is not a file: Mono reads it as a bad image, CoreCLR finds no file.
        String notAFile = RuntimeText.pick("System.BadImageFormatException", "System.IO.FileNotFoundException");
        return Stream.of(
                Arguments.of("missing file", byPath, base.resolve("missing/Absent.dll").toString(),
                        "System.IO.FileNotFoundException"),
                Arguments.of("not an assembly", byPath, junk.toString(), "System.BadImageFormatException"),
                Arguments.of("a directory", byPath, junk.getParent().toString(), notAFile),
                Arguments.of("bare root", byPath, "/", notAFile),
                Arguments.of("no directory part", byPath, "Absent.dll", "System.ArgumentException"),
                Arguments.of("empty path", byPath, "", "System.ArgumentException"),
                Arguments.of("path with a NUL", byPath, Bridge.fixture("Foundation") + "\u0000junk",
                        "System.ArgumentException"),
                Arguments.of("unknown name", byName, "NoSuchAssembly, Version=1.0.0.0",
                        "System.IO.FileNotFoundException"),
                Arguments.of("empty name", byName, "", "System.ArgumentException"));
    }

    @ParameterizedTest(name = "{0}: {2}")
    @MethodSource("refusedLoads")
    void aRefusedLoadRaisesTheConventionsErrorWithTheRuntimesFullText(String what, Function<String, Long> load,
            String argument, String runtimeError) {
        NetException e = assertThrows(NetException.class, () -> load.apply(argument));
        assertEquals("System.InvalidOperationException", e.getNetType());
        // The runtime's full text follows the prefix: its type, message and trace.
        String prefix = "Failure Loading library: " + runtimeError + ": ";
        assertTrue(e.getMessage().startsWith(prefix), e.getMessage());
        assertTrue(RuntimeText.hasStackTrace(e.getMessage()), e.getMessage());
    }
}
