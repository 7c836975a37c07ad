package org.orvane.net.invocation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.util.Base64;
import java.util.HashMap;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;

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

        Map<String, String> written = new HashMap<>();
        String out = r.stdout;
        for (CallFailureConsole.Case c : CallFailureConsole.CASES) {
            String begin = "<<< " + c.name + "\n";
            String end = ">>> " + c.name + "\n";
            int from = out.indexOf(begin);
            int to = out.indexOf(end);
            assertTrue(from >= 0 && to > from, () -> "markers of " + c.name + " missing:\n" + r);
            written.put(c.name, out.substring(from + begin.length(), to));
        }
        Map<String, String> outcome = new HashMap<>();
        for (String line : r.stderr.split("\n")) {
            String[] parts = line.split(" ", -1);
            if (line.startsWith("FAILED ") || line.startsWith("PASSED ")) {
                String name = line.substring(7, line.startsWith("FAILED ") ? line.lastIndexOf(' ') : line.length());
                outcome.put(name, parts[0].equals("FAILED")
                        ? new String(Base64.getDecoder().decode(parts[parts.length - 1]), StandardCharsets.UTF_8)
                        : null);
            }
        }

        for (CallFailureConsole.Case c : CallFailureConsole.CASES) {
            assertTrue(outcome.containsKey(c.name), () -> c.name + " did not report:\n" + r);
            String message = outcome.get(c.name);
            String console = written.get(c.name);
            if (c.method == null) {
                assertEquals("", console, c.name);
                continue;
            }
            assertNotNull(message, () -> c.name + " should have failed");
            String prefix = "Failure during call: " + c.method + " error: ";
            assertTrue(message.startsWith(prefix), () -> c.name + ": " + message);
            assertEquals(message.substring(prefix.length()) + "\n", console, c.name);
        }
        // Nothing else reaches standard output.
        String last = CallFailureConsole.CASES.get(CallFailureConsole.CASES.size() - 1).name;
        assertTrue(out.startsWith("<<< ") && out.endsWith(">>> " + last + "\n"), r::toString);
    }
}
