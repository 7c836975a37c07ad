package org.orvane.net.invocation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Map;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;
import org.orvane.net.testing.FreshJvm;
import org.orvane.net.testing.MarkedRuns;

/**
 * The console line of the call entry points, in a JVM of its own: a failure
 * of the guarded work writes its full text once, exactly the text its
 * composed message carries after the prefix; a failure before the guard and
 * a call that succeeds write nothing.
 */
class CallFailureConsoleTest {
    @Test
    void eachGuardedFailureWritesItsFullTextOnceAndNothingElseIsWritten() {
        FreshJvm.Result r = FreshJvm.run(Fixture.QUIET_VM, CallFailureConsole.class);
        assertEquals(0, r.exitCode, r::toString);

        Map<String, String[]> outcomes = MarkedRuns.outcomes(r.stderr);
        for (CallFailureConsole.Case c : CallFailureConsole.CASES) {
            String[] outcome = outcomes.get(c.name);
            String console = MarkedRuns.between(r.stdout, c.name);
            assertTrue(outcome != null && console != null, () -> c.name + " did not report:\n" + r);
            if (c.method == null) {
                assertEquals("", console, c.name);
                continue;
            }
            assertTrue(outcome.length == 3 && outcome[0].equals(NetException.class.getName()),
                    () -> c.name + " should have failed with a NetException");
            String message = outcome[2];
            String prefix = "Failure during call: " + c.method + " error: ";
            assertTrue(message.startsWith(prefix), () -> c.name + ": " + message);
            assertEquals(message.substring(prefix.length()) + "\n", console, c.name);
        }
        // Nothing else reaches standard output.
        String last = CallFailureConsole.CASES.get(CallFailureConsole.CASES.size() - 1).name;
        assertTrue(r.stdout.startsWith("<<< ") && r.stdout.endsWith(">>> " + last + "\n"), r::toString);
    }
}
