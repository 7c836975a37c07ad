package org.orvane.net.callbacks;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;

/**
 * Callbacks under load and over time, each in a JVM of its own with a time
 * limit and a thread dump on a hang: sixteen Java threads mixing every kind
 * of call from .NET into Java while both sides collect; and a million
 * callbacks made and dropped, with both heaps flat.
 */
class CallbackStormTest {
    private static long number(FreshJvm.Result r, String mark) {
        Matcher m = Pattern.compile("<<" + mark + ">>(\\d+)").matcher(r.stdout);
        assertTrue(m.find(), () -> "no " + mark + " in " + r);
        return Long.parseLong(m.group(1));
    }

    @Test
    void sixteenThreadsOfCallbacksWhileBothSidesCollect() {
        FreshJvm.Result r = new FreshJvm.Launch(CallbackStormMain.class).args("storm", "10", "16").limitSeconds(150)
                .run();
        assertEquals(0, r.exitCode, r::toString);
        assertEquals(0, number(r, "failures"), r::toString);
        assertTrue(number(r, "rounds") >= 16 * 6, r::toString);
        // The fixture's assembly and the base library.
        assertTrue(number(r, "live") <= 2, r::toString);
    }

    @Test
    void aMillionCallbacksMadeAndDroppedKeepBothHeapsFlat() {
        FreshJvm.Result r = new FreshJvm.Launch(CallbackStormMain.class).args("lifetime", "1000000")
                .jvmOptions(java.util.List.of("-Xmx256m")).limitSeconds(280).run();
        assertEquals(0, r.exitCode, r::toString);
        // Each callback holds 256 bytes of Java heap: a million kept would be 256 MB more.
        assertTrue(number(r, "java-all") <= number(r, "java-tenth") + 16, r::toString);
        assertTrue(number(r, "net-all") <= number(r, "net-tenth") + 16, r::toString);
        assertTrue(number(r, "live") <= 2, r::toString);
    }
}
