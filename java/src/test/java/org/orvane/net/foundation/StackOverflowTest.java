package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;
import org.orvane.net.testing.RuntimeText;

/**
 * A stack overflow inside .NET code on a JVM thread ends the process: no
 * thread can go on from it, on either runtime. It ends, never hangs; how it
 * ends is the runtime's. With libjsig.so the JVM's fault handler comes first
 * and the process dies of SIGSEGV, on both. Otherwise, on Mono the process
 * ends through System.exit with status 255 and a report on standard error,
 * with its shutdown hooks; CoreCLR writes "Stack overflow." and the repeated
 * frames to standard error itself and aborts the process (SIGABRT, status
 * 134) before any handler of ours or any shutdown hook can run.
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
        if (!RuntimeText.onMono()) {
            assertEquals(134, r.exitCode, r::toString);
            assertTrue(r.stderr.startsWith("Stack overflow."), r::toString);
            assertTrue(r.stderr.contains("at Foundation.Thrower.Recurse"), r::toString);
            assertFalse(r.stdout.contains("<<hook>>"), r::toString);
            return;
        }
        assertEquals(255, r.exitCode, r::toString);
        assertTrue(r.stderr.startsWith("bexil: stack overflow in .NET code on thread "), r::toString);
        assertTrue(r.stderr.contains("the process cannot go on and the JVM ends with status 255:"), r::toString);
        assertTrue(r.stderr.contains("System.StackOverflowException"), r::toString);
        assertTrue(r.stdout.contains("<<hook>>ran"), r::toString);
    }
}
