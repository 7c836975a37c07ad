package org.orvane.net.host;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;
import org.orvane.net.testing.FreshJvm;

/**
 * An exception that no .NET code catches on a .NET thread is reported on
 * standard error with its .NET stack trace. By default it ends the JVM with
 * status 255 through System.exit, so shutdown hooks run, and can still call
 * .NET; with -Dorg.orvane.net.unhandledException=continue the JVM goes on.
 */
class UnhandledExceptionTest {
    @ParameterizedTest(name = "on a {0}")
    @ValueSource(strings = {"Pool", "Thread", "Finalizer"})
    void endsTheJvmThroughItsShutdownHooks(String kind) {
        FreshJvm.Result r = new FreshJvm.Launch(UnhandledExceptionMain.class).args(kind).limitSeconds(120).run();
        assertEquals(255, r.exitCode, r::toString);
        assertTrue(r.stderr.contains("bexil: unhandled .NET exception on "), r::toString);
        assertTrue(r.stderr.contains("; the JVM ends with status 255:"), r::toString);
        assertTrue(r.stderr.contains("System.InvalidOperationException: boom on " + kind), r::toString);
        assertTrue(r.stderr.contains("  at Foundation."), () -> "no .NET stack trace: " + r);
        assertTrue(r.stdout.contains("<<hook>>from the hook"), r::toString);
        assertFalse(r.stdout.contains("<<alive>>"), r::toString);
        assertFalse(r.stderr.contains("FATAL UNHANDLED EXCEPTION"), r::toString);
    }

    @Test
    void withContinueEveryOneIsReportedAndTheJvmGoesOn() {
        FreshJvm.Result r = new FreshJvm.Launch(UnhandledExceptionMain.class)
                .jvmOption("-Dorg.orvane.net.unhandledException=continue").args("Pool,Thread,Finalizer")
                .limitSeconds(120).run();
        assertEquals(0, r.exitCode, r::toString);
        for (String kind : new String[] {"Pool", "Thread", "Finalizer"}) {
            assertTrue(r.stderr.contains("System.InvalidOperationException: boom on " + kind), r::toString);
        }
        assertEquals(3, r.stderr.split("; the JVM goes on:", -1).length - 1, r::toString);
        assertTrue(r.stdout.contains("<<alive>>still here"), r::toString);
        assertTrue(r.stdout.contains("<<hook>>from the hook"), r::toString);
    }

    @Test
    void anUnknownPolicyIsRefusedOnTheFirstCall() {
        FreshJvm.Result r = new FreshJvm.Launch(UnhandledExceptionMain.class)
                .jvmOption("-Dorg.orvane.net.unhandledException=ignore").args("Pool").limitSeconds(120).run();
        assertTrue(r.exitCode != 0, r::toString);
        assertTrue(r.stderr.contains("IllegalArgumentException: bexil: org.orvane.net.unhandledException must be"
                + " \"exit\" or \"continue\", not \"ignore\""), r::toString);
    }
}
