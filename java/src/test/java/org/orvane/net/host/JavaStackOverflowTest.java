package org.orvane.net.host;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;

/**
 * A Java StackOverflowError is caught as usual on a thread that called the
 * bridge, even on a small stack, and the thread goes on calling it: the
 * runtime's own stack guard never takes stack the JVM believes usable.
 */
class JavaStackOverflowTest {
    @Test
    void stackOverflowErrorIsCatchableOnEveryThreadAndTheBridgeGoesOn() {
        FreshJvm.Result r = new FreshJvm.Launch(JavaStackOverflowMain.class).limitSeconds(120).run();
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.stdout.contains("<<main>>caught 2, then main after"), r::toString);
        assertTrue(r.stdout.contains("<<small>>caught 2, then small after"), r::toString);
        assertTrue(r.stdout.contains("<<fresh>>caught 2, then fresh after"), r::toString);
    }
}
