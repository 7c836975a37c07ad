package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.HashMap;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;

/**
 * An argument array whose element another thread sets to null while a call
 * reads it: each element is checked where it is read, so the call answers
 * or raises NullPointerException, and the JVM lives on.
 */
class ElementFlipTest {
    @Test
    void anElementSetToNullDuringACallIsRefusedWithoutACrash() {
        FreshJvm.Result r = FreshJvm.runWithin(180, ElementFlipper.class, "3000");
        assertEquals(0, r.exitCode, r::toString);
        Map<String, Long> answers = new HashMap<>();
        for (String line : r.lines()) {
            if (!line.startsWith("answer| ")) continue;
            String[] f = line.substring(8).split("\t");
            answers.put(f[0], Long.parseLong(f[1]));
        }
        // Both calls both answered and were refused, so the flips were seen.
        for (String kind : new String[] {"Add ok", "StringBuilder ok", "StringBuilder refused jarr[0]"})
            assertTrue(answers.getOrDefault(kind, 0L) > 0, () -> kind + " never happened: " + r);
        long addRefused = answers.getOrDefault("Add refused jParams[1]", 0L)
                + answers.getOrDefault("Add refused names[1]", 0L);
        assertTrue(addRefused > 0, () -> "Add never refused: " + r);
    }
}
