package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.HashMap;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;

/**
 * A handle released while other threads use it: each use answers with the
 * handle's own object or with System.ObjectDisposedException, never with
 * another thread's object or an error from inside the bridge.
 */
class HandleRaceTest {
    @Test
    void usesRacingARelease() {
        FreshJvm.Result r = FreshJvm.runWithin(240, ReleaseRace.class, "40000", "15000");
        Map<String, Long> counts = new HashMap<>();
        for (String line : r.lines()) {
            for (String key : new String[] {"rounds", "answers", "disposed"}) {
                if (line.startsWith(key + "| ")) counts.put(key, Long.parseLong(line.substring(key.length() + 2)));
            }
        }
        assertEquals(0, r.exitCode, r::toString);
        // Every round ends with each user seeing the release. The floor is low
        // enough for a sanitizer build on two busy cores (about 200 rounds there).
        long rounds = counts.getOrDefault("rounds", 0L);
        assertTrue(rounds >= 50, r::toString);
        assertEquals(rounds * ReleaseRace.USERS, (long) counts.get("disposed"), r::toString);
        assertTrue(counts.get("answers") > counts.get("disposed"), r::toString);
    }
}
