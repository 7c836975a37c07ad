package org.orvane.net.loading;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.orvane.net.loading.LoadingSteps.Outcome;
import org.orvane.net.testing.FreshJvm;

/**
 * Loading on many threads at once, each case in a fresh JVM (see
 * {@link LoadingRace}): the handler is registered exactly once and no
 * remembered directory is lost while the handler reads the list.
 */
class LoadingStressTest {
    static final int THREADS = 16;

    @TempDir
    Path base;

    /** Dir's marker: a file the handler finds only through the list, and cannot load. */
    static Path marker(Path dir) {
        return dir.resolve(LoadingRace.markerName(dir) + ".dll");
    }

    /** Checks that a probe of dir found its marker, so dir was in the list. */
    static void assertRemembered(Path dir, Outcome probe) {
        assertEquals("System.InvalidOperationException", probe.netType(), () -> dir + ": " + probe);
        assertTrue(probe.message().startsWith("Failure Loading library: System.BadImageFormatException"),
                () -> dir + " is not in the list: " + probe);
        assertTrue(probe.message().contains(marker(dir).toString()), () -> dir + ": " + probe);
    }

    @Test
    void sixteenFirstLoadsAtOnceRegisterTheHandlerOnceAndRememberEveryDirectory() {
        // Even threads load a LoadingUser whose ".DLL" keeps its directory out
        // of the walk over loaded assemblies; odd threads name a missing file.
        for (int i = 0; i < THREADS; i++) {
            Path dir = Layout.dir(base, "t" + i);
            if (i % 2 == 0) Layout.user(dir, LoadingRace.FILE);
            Layout.junk(marker(dir));
        }

        List<Outcome> out = LoadingSteps.outcomes(
                FreshJvm.run(LoadingRace.class, "first-calls", base.toString(), Integer.toString(THREADS)),
                2 * THREADS + 1);

        Set<String> handles = new HashSet<>();
        for (int i = 0; i < THREADS; i++) {
            Outcome load = out.get(i);
            String thread = "thread " + i + ": " + load;
            if (i % 2 == 0) {
                assertTrue(load.ok(), thread);
                assertNotEquals("0", load.value());
                assertTrue(handles.add(load.value()), "handles are distinct");
            } else {
                assertEquals("System.InvalidOperationException", load.netType(), thread);
                assertTrue(load.message().startsWith("Failure Loading library: "), thread);
            }
        }
        assertEquals(new Outcome(true, "1", null, null), out.get(THREADS), "handlers registered");
        for (int i = 0; i < THREADS; i++) assertRemembered(base.resolve("t" + i), out.get(THREADS + 1 + i));
    }

    @Test
    void sixteenThreadsRememberDirectoriesWhileSixteenOthersResolve() {
        int loads = 8;
        for (int r = 0; r < THREADS; r++) Layout.junk(base.resolve("hit/Hit" + r + ".dll"));
        for (int t = 0; t < THREADS; t++) {
            for (int k = 0; k < loads; k++) Layout.junk(marker(base.resolve("l" + t + "_" + k)));
        }

        FreshJvm.Result r = FreshJvm.run(LoadingRace.class, "load-while-resolving", base.toString(),
                Integer.toString(THREADS), Integer.toString(loads), Integer.toString(THREADS));
        List<Outcome> out = LoadingSteps.outcomes(r, 2 * THREADS + THREADS * loads);

        // Every load failed as its missing file asks and every resolution saw
        // the first remembered directory and nothing for an unknown name.
        for (int i = 0; i < 2 * THREADS; i++) {
            assertEquals(new Outcome(true, "0", null, null), out.get(i),
                    () -> "unexpected results on a thread:\n" + r.stdout.lines()
                            .filter(l -> l.startsWith("first unexpected")).findFirst().orElse(""));
        }
        int at = 2 * THREADS;
        for (int t = 0; t < THREADS; t++) {
            for (int k = 0; k < loads; k++) assertRemembered(base.resolve("l" + t + "_" + k), out.get(at++));
        }
    }
}
