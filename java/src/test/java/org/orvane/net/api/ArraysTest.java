package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.api.ApiFixture.assembly;

import java.math.BigDecimal;
import java.util.Arrays;
import java.util.Objects;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/** Java arrays to .NET arrays and back, whole, with nulls where allowed, small and large. */
class ArraysTest {
    private static NetType arrays() {
        return assembly().type("Api.Arrays");
    }

    /** Each Java array, the overload of Api.Arrays.Kind it picks, and how .NET describes what arrived. */
    static Stream<org.junit.jupiter.params.provider.Arguments> javaArrays() {
        return Stream.of(
                row(new byte[] {0, -1, 127}, "Byte[]", "System.Byte[]:0,255,127"),
                row(new short[] {-32768, 1}, "Int16[]", "System.Int16[]:-32768,1"),
                row(new int[] {Integer.MIN_VALUE, 0, 7}, "Int32[]", "System.Int32[]:-2147483648,0,7"),
                row(new long[] {Long.MAX_VALUE, -1}, "Int64[]", "System.Int64[]:9223372036854775807,-1"),
                row(new float[] {0.5f, -2.25f}, "Single[]", "System.Single[]:0.5,-2.25"),
                row(new double[] {0.5, Double.NaN, -1e300}, "Double[]", "System.Double[]:0.5,NaN,-1E+300"),
                row(new char[] {'a', '\u00e9', '\0'}, "Char[]", "System.Char[]:a,\u00e9,\0"),
                row(new boolean[] {true, false}, "Boolean[]", "System.Boolean[]:True,False"),
                row(new String[] {"a", null, "", "Grüße \uD83C\uDF89"}, "String[]", "System.String[]:a,null,,Grüße \uD83C\uDF89"),
                row(new int[0], "Int32[]", "System.Int32[]:"),
                row(new String[0], "String[]", "System.String[]:"));
    }

    private static org.junit.jupiter.params.provider.Arguments row(Object array, String kind, String described) {
        return org.junit.jupiter.params.provider.Arguments.of(array, kind, described);
    }

    @ParameterizedTest(name = "{1}")
    @MethodSource("javaArrays")
    void eachJavaArrayArrivesAsItsNetArrayAndComesBack(Object array, String kind, String described) {
        // Typed Object, a String[] is one argument (a String[] typed as such would be spread over the varargs).
        assertEquals(kind, arrays().call(String.class, "Kind", array));
        assertEquals(described, arrays().call(String.class, "Describe", array));
        assertTrue(Objects.deepEquals(array, arrays().call(array.getClass(), "Echo", array)), kind);
        assertTrue(Objects.deepEquals(array, arrays().call(Object.class, "Echo", array)), kind);
    }

    @Test
    void floatingPointElementsKeepTheirBits() {
        float[] floats = {-0.0f, Float.NaN, Float.MIN_VALUE, Float.intBitsToFloat(0x7fc00001)};
        double[] doubles = {-0.0, Double.MIN_VALUE, Double.longBitsToDouble(0x7ff8000000000001L)};
        float[] floatsBack = arrays().call(float[].class, "Echo", (Object) floats);
        double[] doublesBack = arrays().call(double[].class, "Echo", (Object) doubles);
        for (int i = 0; i < floats.length; i++) {
            assertEquals(Float.floatToRawIntBits(floats[i]), Float.floatToRawIntBits(floatsBack[i]), "float " + i);
        }
        for (int i = 0; i < doubles.length; i++) {
            assertEquals(Double.doubleToRawLongBits(doubles[i]), Double.doubleToRawLongBits(doublesBack[i]), "double " + i);
        }
        assertEquals(499500.0, arrays().call(double.class, "Sum", (Object) sequence(1000)));
    }

    private static double[] sequence(int n) {
        double[] d = new double[n];
        for (int i = 0; i < n; i++) d[i] = i;
        return d;
    }

    /**
     * Sizes around the thread buffer's first 16 KiB, and past the 4 MiB it
     * keeps between calls: an argument copied in whole, a result that takes
     * the second crossing, the same again with the buffer grown.
     */
    @ParameterizedTest(name = "{0} bytes")
    @MethodSource("sizes")
    void bytesOfEverySizeCrossWhole(int n) {
        for (int round = 0; round < 2; round++) {
            byte[] made = arrays().call(byte[].class, "Bytes", n);
            assertEquals(n, made.length);
            for (int i = 0; i < n; i += Math.max(1, n / 1000)) assertEquals((byte) (i * 7 + 3), made[i], "byte " + i);
            assertTrue(arrays().call(boolean.class, "IsBytes", made, n));
        }
    }

    /** Arrays of 64 KiB and more are copied by the native side straight into the .NET array: every kind, whole. */
    @Test
    void largeArraysOfEveryKindCrossWhole() {
        int n = 100_003;
        byte[] bytes = new byte[n];
        short[] shorts = new short[n];
        int[] ints = new int[n];
        long[] longs = new long[n];
        float[] floats = new float[n];
        double[] doubles = new double[n];
        char[] chars = new char[n];
        boolean[] flags = new boolean[n];
        for (int i = 0; i < n; i++) {
            bytes[i] = (byte) i;
            shorts[i] = (short) (i * 3);
            ints[i] = i * 7919;
            longs[i] = (long) i << 33;
            floats[i] = i / 3f;
            doubles[i] = i / 7.0;
            chars[i] = (char) (i * 13);
            flags[i] = i % 3 == 0;
        }
        for (Object array : new Object[] {bytes, shorts, ints, longs, floats, doubles, chars, flags}) {
            assertTrue(Objects.deepEquals(array, arrays().call(array.getClass(), "Echo", array)),
                    array.getClass().getSimpleName());
        }
        // Two at once, with a small one between them.
        byte[] other = bytes.clone();
        assertTrue(arrays().call(boolean.class, "Same", bytes, new byte[] {1}, other));
        other[n - 1]++;
        assertFalse(arrays().call(boolean.class, "Same", bytes, new byte[] {1}, other));
    }

    static Stream<Integer> sizes() {
        return Stream.of(0, 1, 16 * 1024 - 1, 16 * 1024 + 1, 1 << 20, (5 << 20) + 3);
    }

    @Test
    void heldObjectsGoAsAnArrayOfTheirNearestCommonClass() {
        try (NetObject ann = assembly().newInstance("Api.Account", "Ann", BigDecimal.ONE);
                NetObject bo = assembly().newInstance("Api.Account", "Bo", BigDecimal.TEN);
                NetObject text = ApiFixture.core().type("System.String").call("Concat", "t", "x")) {
            NetObject[] accounts = {ann, null, bo};
            assertEquals("Account[]", arrays().call(String.class, "Kind", (Object) accounts));
            assertEquals("Api.Account[]:Account of Ann,null,Account of Bo",
                    arrays().call(String.class, "Describe", (Object) accounts));
            assertEquals("Object[]", arrays().call(String.class, "Kind", (Object) new NetObject[] {ann, text}));
            assertEquals("Object[]", arrays().call(String.class, "Kind", (Object) new NetObject[0]));
            assertEquals("Object[]", arrays().call(String.class, "Kind", (Object) new NetObject[] {null}));
        }
    }

    @Test
    void netArraysComeBackAsJavaArraysOrHeldElements() {
        assertArrayEquals(new byte[] {-128, -1, 0, 127}, arrays().call(byte[].class, "Signed"));
        assertArrayEquals(new byte[] {-128, -1, 0, 127}, (byte[]) arrays().call(Object.class, "Signed"));
        assertArrayEquals(new String[] {"a", null, "", "Grüße \uD83C\uDF89"}, arrays().call(String[].class, "Texts"));
        assertNull(arrays().call(int[].class, "NoInts"));
        long live = NetObject.liveCount();
        NetObject[] accounts = arrays().call(NetObject[].class, "Accounts", 3);
        assertEquals(live + 2, NetObject.liveCount());
        assertEquals("owner0", accounts[0].get(String.class, "Owner"));
        assertNull(accounts[1]);
        assertEquals("owner2", accounts[2].get(String.class, "Owner"));
        for (NetObject a : accounts) {
            if (a != null) a.close();
        }
        NetObject[] mixed = arrays().call(NetObject[].class, "Mixed");
        assertEquals(1, (int) mixed[0].as(int.class));
        assertEquals("two", mixed[1].as(String.class));
        assertNull(mixed[2]);
        assertEquals("Api.Account", mixed[3].typeName());
        for (NetObject m : mixed) {
            if (m != null) m.close();
        }
        assertEquals(live, NetObject.liveCount());
    }

    /** An array that no Java array holds exactly is refused, naming both types; it can stay held. */
    @Test
    void otherArraysAreRefusedButStayUsableHeld() {
        ClassCastException wrongKind = assertThrows(ClassCastException.class,
                () -> arrays().call(int[].class, "Signed"));
        assertTrue(wrongKind.getMessage().contains("System.SByte[]") && wrongKind.getMessage().contains("int[]"),
                wrongKind.getMessage());
        assertThrows(ClassCastException.class, () -> arrays().call(Object.class, "Unsigned"));
        assertThrows(ClassCastException.class, () -> arrays().call(int[].class, "Bytes", 1));
        assertThrows(ClassCastException.class, () -> arrays().call(NetObject[].class, "Square"));
        assertThrows(ClassCastException.class, () -> arrays().call(int.class, "Signed"));
        try (NetObject unsigned = arrays().call("Unsigned"); NetObject square = arrays().call("Square")) {
            assertEquals(65535, (int) unsigned.call(int.class, "GetValue", 1));
            assertEquals("System.Int32[,]", square.typeName());
            assertEquals(4, (int) square.get(int.class, "Length"));
        }
    }

    /** Texts around the frame's own room: 128 chars of a result, 256 of an argument, 1 KiB for all of a call's. */
    @Test
    void textsOfEveryLengthCrossWhole() {
        NetType string = ApiFixture.core().type("System.String");
        for (int n : new int[] {0, 127, 128, 129, 255, 256, 257, 511, 512, 513, 70_000}) {
            String s = text(n);
            assertEquals(s, ApiFixture.values().call(String.class, "Echo", s), "length " + n);
            assertEquals(s + s + s, string.call(String.class, "Concat", s, s, s), "three of length " + n);
        }
    }

    private static String text(int n) {
        char[] c = new char[n];
        for (int i = 0; i < n; i++) c[i] = (char) ('a' + i % 26 + (i % 7 == 0 ? 0x400 : 0));
        return new String(c);
    }

    @Test
    void aNullArrayIsANullArgument() {
        assertEquals("null", arrays().call(String.class, "Describe", (Object) null));
        assertEquals(Arrays.asList("a", "b"), Arrays.asList(arrays().call(String[].class, "Echo", (Object) new String[] {"a", "b"})));
    }

    @Test
    void aLargeArrayResultAfterAFailureArrivesWhole() {
        // A failure leaves its exception count in the thread's frame; the next result too large
        // for the thread's buffer (8 MB: more than it keeps between calls) must not be taken for
        // an array of held elements.
        NetType linq = NetAssembly.load(Framework.onMono() ? "System.Core" : "System.Linq").type("System.Linq.Enumerable");
        int[] expected = new int[2_000_000];
        Arrays.setAll(expected, k -> k);
        try (NetObject range = linq.call("Range", 0, expected.length)) {
            for (int round = 0; round < 2; round++) {
                assertThrows(org.orvane.net.NetException.class, () -> ApiFixture.core().type("System.Math")
                        .call(double.class, "Round", 1.0, 99));
                assertArrayEquals(expected, linq.call(int[].class, "ToArray", range), "round " + round);
            }
        }
    }
}
