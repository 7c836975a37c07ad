package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.orvane.net.testing.Bridge.BRIDGE;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;
import org.orvane.net.testing.Bridge;

/** Java text reaches .NET and comes back unchanged, as UTF-16 code units both ways. */
class TextRoundTripTest {
    @ParameterizedTest
    @ValueSource(strings = {"", "plain", "Gr\u00fc\u00dfe, caf\u00e9", "\u4e2d\u6587 \u20ac", "emoji \uD83C\uDF89!",
            "nul\u0000inside", "\u0000", "lone \uD800 surrogate", "line\nbreak\ttab"})
    void textSurvivesJavaToDotNetAndBack(String text) {
        long h = BRIDGE.nativeString(text);
        try {
            assertEquals(text, Bridge.text(h));
            // .NET sees the same UTF-16 code units: its Length equals Java's.
            org.orvane.net.Object holder = Bridge.holder();
            Bridge.wrap(h).accessGenericNativeProperty("Length", holder);
            assertEquals(String.valueOf(text.length()), Bridge.holderValue(holder));
            Bridge.release(holder.plongObj);
        } finally {
            Bridge.release(h);
        }
    }

    @org.junit.jupiter.api.Test
    void longTextRoundTrips() {
        String text = "\u00e9\uD83C\uDF89x\u0000".repeat(50_000);
        long h = BRIDGE.nativeString(text);
        assertEquals(text, Bridge.text(h));
        Bridge.release(h);
    }

    @org.junit.jupiter.api.Test
    void textsOfEveryLengthAroundTheBuffersComeBackWhole() {
        // Lengths about the sizes a call keeps text in before it takes the
        // heap, long and short in turn, each read twice.
        for (int length : new int[] {95, 96, 97, 255, 256, 257, 3, 4096, 0, 513}) {
            StringBuilder b = new StringBuilder(length);
            for (int i = 0; i < length; i++) b.append((char) ('a' + i % 26));
            String text = b.toString();
            long h = BRIDGE.nativeString(text);
            try {
                assertEquals(text, Bridge.text(h), "length " + length);
                assertEquals(text, Bridge.text(h), "length " + length + ", again");
            } finally {
                Bridge.release(h);
            }
        }
    }
}
