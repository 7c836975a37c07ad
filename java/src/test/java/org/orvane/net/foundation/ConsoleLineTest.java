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
