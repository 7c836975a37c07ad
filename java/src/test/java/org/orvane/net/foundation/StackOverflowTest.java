package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;

/**
 * A stack overflow inside .NET code on a JVM thread ends the process, as it
 * does on CoreCLR: no thread can go on from it. The process ends through
 * System.exit with status 255 and a report on standard error, with its
 * shutdown hooks; with libjsig.so the JVM's fault handler comes first and the
 * process dies of SIGSEGV. Either way it ends, never hangs.
 */
class StackOverflowTest {
    @Test
    void aManagedStackOverflowEndsTheProcess() {
        FreshJvm.Result r = new FreshJvm.Launch(StackOverflowMain.class).limitSeconds(120).run();
        assertFalse(r.stdout.contains("<<after>>"), r::toString);
        if (System.getProperty("bexil.jvmMode", "plain").startsWith("jsig:")) {
            assertNotEquals(0, r.exitCode, r::toString);
            return;
        }
        assertEquals(255, r.exitCode, r::toString);
        assertTrue(r.stderr.startsWith("bexil: stack overflow in .NET code on thread "), r::toString);
        assertTrue(r.stderr.contains("the process cannot go on and the JVM ends with status 255:"), r::toString);
        assertTrue(r.stderr.contains("System.StackOverflowException"), r::toString);
        assertTrue(r.stdout.contains("<<hook>>ran"), r::toString);
    }
}
