package org.orvane.net.host;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;

/**
 * SIGQUIT stays the JVM's once the runtime runs: kill -3 and jcmd give the
 * JVM's thread dump alone, nothing of the runtime's on the application's
 * standard output, and the bridge goes on.
 */
class SigquitTest {
    @Test
    void threadDumpsAreTheJvmsAlone() {
        FreshJvm.Result r = new FreshJvm.Launch(SigquitMain.class).limitSeconds(120).run();
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.stdout.contains("Full thread dump OpenJDK"), r::toString);
        assertEquals(count(r.stdout, "Full thread dump OpenJDK"), count(r.stdout, "Full thread dump"), r::toString);
        assertTrue(r.stderr.contains("<<jcmd>>0 true"), r::toString);
        assertTrue(r.stdout.contains("<<after>>after the dump"), r::toString);
    }

    private static int count(String text, String what) {
        return text.split(java.util.regex.Pattern.quote(what), -1).length - 1;
    }
}
