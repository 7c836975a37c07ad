package org.orvane.net.callbacks;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.function.BiFunction;
import org.junit.jupiter.api.Test;
import org.orvane.net.api.NetType;

/** Texts through a callback's frame, which holds 8192 chars of them: past that each travels as a Java string. */
class CallbackTextsTest {
    private static final NetType D = CallbackFixture.delegates();

    @Test
    void textsTooLongForTheFrameGoBothWays() {
        String big = "ab\u00e9\ud83d\ude00".repeat(2500);
        // Arguments long and short in either place, and a result longer than the frame.
        String[][] cases = {{"x", big}, {big, "y"}, {big, big}, {"", big + big}};
        for (String[] c : cases) {
            assertEquals(c[0] + "-" + c[1] + "|" + c[1], D.call(String.class, "Join",
                    (BiFunction<String, String, String>) (a, b) -> a + "-" + b + "|" + b, c[0], c[1]),
                    () -> c[0].length() + " and " + c[1].length() + " chars");
        }
    }
}
