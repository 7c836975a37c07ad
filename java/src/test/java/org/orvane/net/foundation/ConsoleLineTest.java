package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;
import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;

/** A guarded failure writes its full text once to stdout; a preparation failure writes nothing. */
class ConsoleLineTest {
    @Test
    void guardedFailureWritesTheFullTextOnceAndComposesTheMessageFromIt() {
        // The JVM's own notes (-Xcheck:jni reports the fault handlers Mono installs) go to standard error.
        FreshJvm.Result r = FreshJvm.run(List.of("-XX:+DisplayVMOutputToStderr"), ConsoleLineMain.class);
        assertEquals(0, r.exitCode, r::toString);
        String out = r.stdout;
        String guarded = between(out, "<<guarded>>\n", "<<message>>");
        // Exception.ToString(): type, message, then the managed stack trace.
        assertTrue(guarded.startsWith("System.Reflection.TargetInvocationException: "), guarded);
        assertTrue(guarded.contains("System.NullReferenceException"), guarded);
        assertTrue(guarded.contains("Foundation.Thrower.ThrowNull"), guarded);
        // Exactly one failure text on the console (our own marker lines aside).
        String console = String.join("\n", r.lines().stream().filter(l -> !l.startsWith("<<")).toArray(String[]::new));
        assertEquals(1, count(console, "System.Reflection.TargetInvocationException: "), out);
        String fullText = guarded.substring(0, guarded.length() - 1); // WriteLine's line end
        String message = between(out, "<<message>>", "<<end>>");
        assertEquals("System.InvalidOperationException|Failure during call: ThrowNull error: "
                + fullText.replace("\n", "\\n"), message);

        String preparation = between(out, "<<preparation>>\n", "<<message>>");
        assertEquals("", preparation, "no console line for a failure before the guard");
        assertTrue(out.contains("<<message>>System.ObjectDisposedException<<end>>"), out);
    }

    @Test
    void failureOutputSendsTheFullTextToStandardErrorOrNowhere() {
        for (String where : new String[] {"stderr", "none"}) {
            FreshJvm.Result r = FreshJvm.run(List.of("-XX:+DisplayVMOutputToStderr", "-Dorg.orvane.net.failureOutput=" + where),
                    ConsoleLineMain.class);
            assertEquals(0, r.exitCode, r::toString);
            String message = between(r.stdout, "<<message>>", "<<end>>");
            assertTrue(message.startsWith("System.InvalidOperationException|Failure during call: ThrowNull error: "
                    + "System.Reflection.TargetInvocationException: "), message);
            assertEquals("", between(r.stdout, "<<guarded>>\n", "<<message>>"), where + ": nothing on standard output");
            assertEquals(where.equals("stderr") ? 1 : 0, count(r.stderr, "System.Reflection.TargetInvocationException: "),
                    r::toString);
        }
        FreshJvm.Result bad = FreshJvm.run(List.of("-Dorg.orvane.net.failureOutput=file"), ConsoleLineMain.class);
        assertTrue(bad.exitCode != 0 && bad.stderr.contains("java.lang.IllegalArgumentException: bexil: "
                + "org.orvane.net.failureOutput must be \"stdout\", \"stderr\" or \"none\", not \"file\""), bad::toString);
    }

    private static String between(String s, String from, String to) {
        int i = s.indexOf(from);
        assertTrue(i >= 0, () -> "missing " + from + " in:\n" + s);
        int j = s.indexOf(to, i + from.length());
        assertTrue(j >= 0, () -> "missing " + to + " in:\n" + s);
        return s.substring(i + from.length(), j);
    }

    private static int count(String s, String what) {
        int n = 0;
        for (int i = s.indexOf(what); i >= 0; i = s.indexOf(what, i + 1)) n++;
        return n;
    }
}
