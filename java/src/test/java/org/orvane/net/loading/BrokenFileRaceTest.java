package org.orvane.net.loading;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.orvane.net.testing.FreshJvm;

/**
 * Mono 6.8 aborts the process when threads load one broken image at once;
 * the bridge's loads take turns, so every thread gets its own refusal and
 * the JVM lives on.
 */
class BrokenFileRaceTest {
    @TempDir
    Path base;

    @Test
    void concurrentLoadsOfOneBrokenFileAreEachRefused() {
        Path broken = Layout.junk(base.resolve("Broken.dll"));
        int threads = 16;
        int rounds = 20;
        FreshJvm.Result r = FreshJvm.run(BrokenFileRace.class, broken.toString(), Integer.toString(threads),
                Integer.toString(rounds));
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.stdout.contains("<<refused>>" + threads * rounds), r::toString);
    }
}
