package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeFalse;

import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;

/**
 * A managed stack overflow on a JVM thread arrives as a NetException and the
 * JVM goes on, while Mono's fault handlers come first. With libjsig.so
 * preloaded the JVM's come first and the process dies: a documented limit.
 */
class StackOverflowTest {
    @Test
    void aManagedStackOverflowIsReportedAndTheJvmGoesOn() {
        assumeFalse(System.getProperty("bexil.jvmMode", "plain").startsWith("jsig:"),
                "with libjsig.so the JVM's handler comes first and a managed stack overflow ends the process");
        FreshJvm.Result r = FreshJvm.run(StackOverflowMain.class);
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.stdout.contains("<<overflow>>true"), r::toString);
        assertTrue(r.stdout.contains("<<after>>5"), r::toString);
    }
}
