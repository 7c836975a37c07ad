package org.orvane.net.host;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.orvane.net.testing.FreshJvm;

/**
 * Java exceptions and collections on both sides, on many threads at once,
 * never deadlock the JVM: a JVM thread outside a call is never stopped by a
 * managed collection. A user's MONO_THREADS_SUSPEND does not change that, and
 * the environment Java sees afterwards is the one it started with.
 */
class SuspendStormTest {
    @ParameterizedTest(name = "MONO_THREADS_SUSPEND={0}")
    @CsvSource({"''", "preemptive", "hybrid"})
    void aStormOfFaultsAndCollectionsOnEightThreadsEnds(String suspend) {
        FreshJvm.Launch launch = new FreshJvm.Launch(SuspendStormMain.class).args("15", "8").limitSeconds(120);
        if (suspend.isEmpty()) launch.unsetEnv("MONO_THREADS_SUSPEND");
        else launch.env("MONO_THREADS_SUSPEND", suspend);
        FreshJvm.Result r = launch.run();
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.stdout.contains("<<failures>>0"), r::toString);
        Matcher rounds = Pattern.compile("<<rounds>>(\\d+) .*<<collections>>(\\d+)").matcher(r.stdout);
        assertTrue(rounds.find(), r::toString);
        assertTrue(Long.parseLong(rounds.group(1)) >= 8 && Long.parseLong(rounds.group(2)) >= 8, r::toString);
        assertTrue(r.stdout.contains("<<suspend>>" + (suspend.isEmpty() ? "null" : suspend)), r::toString);
    }
}
