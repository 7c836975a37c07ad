package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;

/**
 * Eight threads mixing every kind of API call, on objects of their own and
 * one they share while it is closed and made anew, with collections on both
 * sides: every answer right, no handle left behind, and no hang (a JVM of its
 * own, with a time limit and a thread dump if it is exceeded).
 */
class ApiStormTest {
    @Test
    void eightThreadsOfEveryKindOfCallWithCollectionsOnBothSides() {
        FreshJvm.Result r = new FreshJvm.Launch(ApiStormMain.class).args("10", "8").limitSeconds(120).run();
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.stdout.contains("<<failures>>0"), r::toString);
        Matcher rounds = Pattern.compile("<<rounds>>(\\d+)").matcher(r.stdout);
        assertTrue(rounds.find() && Long.parseLong(rounds.group(1)) >= 8, r::toString);
        // The assembly and the base library that ApiFixture holds.
        assertTrue(r.stdout.contains("<<live>>2"), r::toString);
    }
}
