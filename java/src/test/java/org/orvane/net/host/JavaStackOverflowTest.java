package org.orvane.net.host;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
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
        check(new FreshJvm.Launch(JavaStackOverflowMain.class).limitSeconds(120).run());
    }

    // Some seccomp profiles refuse process_vm_readv, with which the guard's
    // pages are found: the process's maps tell them instead.
    @Test
    void theGuardIsFoundWhenProcessVmReadvIsRefused() {
        String launcher = System.getProperty("bexil.withoutProcessVmReadv");
        FreshJvm.Result r = new FreshJvm.Launch(JavaStackOverflowMain.class).launcher(launcher).limitSeconds(120).run();
        check(r);
        assertFalse(r.stderr.contains("cannot tell which stack pages"), r::toString);
    }

    private static void check(FreshJvm.Result r) {
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.stdout.contains("<<main>>caught 2, then main after"), r::toString);
        assertTrue(r.stdout.contains("<<small>>caught 2, then small after"), r::toString);
        assertTrue(r.stdout.contains("<<fresh>>caught 2, then fresh after"), r::toString);
    }
}
