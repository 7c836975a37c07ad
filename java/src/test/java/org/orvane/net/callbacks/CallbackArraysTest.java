package org.orvane.net.callbacks;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.function.Supplier;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;

/** Arrays as a Java callback's result, converted as the API converts array arguments. */
class CallbackArraysTest {
    private static final NetType D = CallbackFixture.delegates();

    @Test
    void eachKindOfArrayArrivesAsItsDotNetArray() {
        Object[][] cases = {
            {new int[] {1, -2, Integer.MAX_VALUE}, "Int32[](3):1,-2,2147483647"},
            {new long[] {Long.MIN_VALUE, 0}, "Int64[](2):-9223372036854775808,0"},
            {new short[] {-1, 7}, "Int16[](2):-1,7"},
            {new byte[] {(byte) 255, 1}, "Byte[](2):255,1"},
            {new char[] {'a', '\u00e9'}, "Char[](2):a,\u00e9"},
            {new boolean[] {true, false}, "Boolean[](2):True,False"},
            {new float[] {1.5f}, "Single[](1):1.5"},
            // Doubles bit for bit: negative zero and NaN stay.
            {new double[] {-0.0, Double.NaN}, "Double[](2):" + Long.toHexString(Double.doubleToRawLongBits(-0.0)) + ","
                    + Long.toHexString(Double.doubleToRawLongBits(Double.NaN))},
            {new String[] {"x", null, ""}, "String[](3):x,null,"},
            {new int[0], "Int32[](0):"},
        };
        for (Object[] c : cases) {
            assertEquals(c[1], D.call(String.class, "Describe", (Supplier<Object>) () -> c[0]), c[1]::toString);
        }
        assertEquals("null", D.call(String.class, "Describe", (Supplier<Object>) () -> null));
    }

    @Test
    void heldObjectsArriveAsTheirArrayAndLargeArraysWhole() {
        try (NetObject a = CallbackFixture.assembly().newInstance("Callbacks.Ticker");
                NetObject b = CallbackFixture.assembly().newInstance("Callbacks.Ticker")) {
            assertEquals("Ticker[](3):Callbacks.Ticker,null,Callbacks.Ticker",
                    D.call(String.class, "Describe", (Supplier<Object>) () -> new NetObject[] {a, null, b}));
        }
        byte[] mib = new byte[1 << 20];
        long expected = 0;
        for (int i = 0; i < mib.length; i++) {
            mib[i] = (byte) (i * 7);
            expected = expected * 31 + (mib[i] & 0xFF);
        }
        for (int round = 0; round < 3; round++) {
            assertEquals(expected + mib.length, D.call(long.class, "Checksum", (Supplier<byte[]>) () -> mib));
        }
        assertEquals(6, D.call(int.class, "SumOf", (Supplier<int[]>) () -> new int[] {1, 2, 3}));
    }

    @Test
    void anArrayOfTheWrongTypeAndALambdaResultAreRefused() {
        NetException wrong = assertThrows(NetException.class,
                () -> D.call(int.class, "SumOf", (Supplier<long[]>) () -> new long[] {1}));
        assertEquals("System.InvalidCastException", wrong.getNetType(), wrong::toString);
        // Refused in Java; the Java caller gets that exception back through .NET as itself.
        IllegalArgumentException lambda = assertThrows(IllegalArgumentException.class,
                () -> D.call(String.class, "Describe", (Supplier<Object>) () -> (Runnable) () -> {}));
        assertTrue(lambda.getMessage().contains("cannot go to .NET yet"), lambda::toString);
    }
}
