package org.orvane.net.invocation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.orvane.net.invocation.FailureMatrix.Case;
import org.orvane.net.invocation.FailureMatrix.Expect;
import org.orvane.net.testing.FreshJvm;
import org.orvane.net.testing.MarkedRuns;

/**
 * Every case of {@link FailureMatrix}, in a JVM of its own: the exception
 * each call raises (class, .NET type, message), whether it is wrapped under
 * the failure convention, and the console line it writes (exactly the full
 * text of the caught error, or nothing for what is raised as it is).
 */
class FailureMatrixTest {
    @Test
    void eachFailureIsRaisedInItsPlaceWithItsConsoleLine() {
        FreshJvm.Result r = FreshJvm.run(Fixture.QUIET_VM, FailureMatrix.class);
        assertEquals(0, r.exitCode, r::toString);

        String released = null;
        for (String line : r.stderr.split("\n"))
            if (line.startsWith("RELEASED ")) released = line.substring(9);
        Map<String, String[]> outcomes = MarkedRuns.outcomes(r.stderr);
        assertTrue(released != null, r::toString);

        List<String> wrong = new ArrayList<>();
        for (Case c : FailureMatrix.CASES) {
            String[] got = outcomes.get(c.name);
            String console = MarkedRuns.between(r.stdout, c.name);
            if (got == null || console == null) {
                wrong.add(c.name + ": did not run");
                continue;
            }
            String problem = check(c.expect, got, console, released);
            if (problem != null) wrong.add(c.name + ": " + problem + "\n    expected " + c.expect + "\n    got "
                    + String.join(" | ", got) + "\n    console: " + console);
        }
        assertTrue(wrong.isEmpty(), () -> wrong.size() + " of " + FailureMatrix.CASES.size() + " cases differ:\n"
                + String.join("\n", wrong));
    }

    /** Why the outcome (class, netType, message) and console text differ from e, or null. */
    private static String check(Expect e, String[] got, String console, String released) {
        if (got.length < 3) return "raised nothing";
        String message = e.message == null ? null : e.message.replace(FailureMatrix.RELEASED, released);
        if (!got[0].equals(e.javaClass)) return "raised " + got[0];
        if (e.prefix == null) {
            if (e.netType != null && !got[1].equals(e.netType)) return ".NET type " + got[1];
            if (message != null && !got[2].equals(message)) return "message";
            return console.isEmpty() ? null : "wrote to the console";
        }
        if (!got[1].equals("System.InvalidOperationException")) return "not wrapped: " + got[1];
        if (!console.endsWith("\n")) return "no console line";
        String fullText = console.substring(0, console.length() - 1);
        if (!got[2].equals(e.withText ? e.prefix + fullText : e.prefix)) return "composed message and console differ";
        String head = e.netType + ": " + (message == null ? "" : message);
        String firstLine = fullText.split("\n", 2)[0];
        if (message == null ? !firstLine.startsWith(head) : !firstLine.equals(head)) return "caught error";
        if (e.oneLine && fullText.contains("\n")) return "full text has more than one line";
        return null;
    }
}
