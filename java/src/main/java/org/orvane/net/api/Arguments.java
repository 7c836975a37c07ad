package org.orvane.net.api;

import static org.orvane.net.api.Natives.BRIDGE;
import static org.orvane.net.api.Natives.NULL_MARKER;
import static org.orvane.net.api.Natives.WRAPPER;

import java.math.BigDecimal;
import java.math.BigInteger;
import java.util.Date;

/**
 * Java values turned into the two parallel arrays the natives take: the
 * values (text, or wrappers of held objects) and their Java type names.
 *
 * <p>Text that .NET parses the same under every culture goes as text:
 * strings, booleans, characters and whole numbers (digits and a hyphen-minus).
 * Doubles, floats, decimals and dates would be parsed under the calling
 * thread's culture, and a double's text would also lose its sign of zero, so
 * they are made on the .NET side from whole numbers (their bits, their
 * unscaled digits, their ticks) into short-lived held objects that go as
 * wrappers. Those objects are released by {@link #close()}.
 *
 * <p>Every value is checked before anything is made, so an unsupported value
 * fails without any native call.
 */
final class Arguments implements AutoCloseable {
    /** .NET DateTime ticks at the Java epoch, 1970-01-01T00:00:00Z. */
    static final long EPOCH_TICKS = 621_355_968_000_000_000L;
    /** Ticks of DateTime.MaxValue, 9999-12-31T23:59:59.9999999. */
    static final long MAX_TICKS = 3_155_378_975_999_999_999L;
    private static final int DECIMAL_MAX_SCALE = 28;
    private static final int DECIMAL_BITS = 96;
    private static final BigInteger INT_MASK = BigInteger.valueOf(0xFFFF_FFFFL);

    static final String SUPPORTED = "String, Integer, Long, Short, Byte, Character, Boolean, Double, Float, "
            + "java.math.BigDecimal, java.util.Date, a NetObject or null";

    final java.lang.Object[] values;
    final String[] types;
    private final NetObject[] held;
    private final long[] temporaries;
    private int temporaryCount;

    private Arguments(int n) {
        values = new java.lang.Object[n];
        types = new String[n];
        held = new NetObject[n];
        temporaries = new long[n];
    }

    /**
     * Arguments of a method call. A null is refused: the natives choose the
     * method by the run-time types of the arguments, and a null has none.
     */
    static Arguments forMethod(java.lang.Object[] args) {
        return of(args, false);
    }

    /** Arguments of a constructor or a property write, where a null is passed as .NET null. */
    static Arguments allowingNull(java.lang.Object... args) {
        return of(args, true);
    }

    private static Arguments of(java.lang.Object[] args, boolean nullAllowed) {
        if (args == null) {
            throw new NullPointerException("args is null; pass (Object) null for a single null argument");
        }
        for (int i = 0; i < args.length; i++) check(args[i], i, nullAllowed);
        Arguments a = new Arguments(args.length);
        try {
            for (int i = 0; i < args.length; i++) a.add(i, args[i]);
            return a;
        } catch (RuntimeException | Error e) {
            a.close();
            throw e;
        }
    }

    /** Refuses what cannot be passed, before any native call. */
    private static void check(java.lang.Object v, int index, boolean nullAllowed) {
        if (v == null) {
            if (!nullAllowed) {
                throw new IllegalArgumentException("argument " + index + " is null: a .NET method is chosen by the "
                        + "run-time types of its arguments, and null has none");
            }
            return;
        }
        Class<?> c = v.getClass();
        if (c == String.class || c == Integer.class || c == Long.class || c == Short.class || c == Byte.class
                || c == Character.class || c == Boolean.class || c == Double.class || c == Float.class) {
            return;
        }
        if (v instanceof BigDecimal) {
            decimalParts((BigDecimal) v, index);
            return;
        }
        if (v instanceof Date) {
            ticks((Date) v, index);
            return;
        }
        if (v instanceof NetObject) {
            ((NetObject) v).checkOpen();
            return;
        }
        throw new IllegalArgumentException("argument " + index + " has the unsupported type " + c.getName()
                + "; pass " + SUPPORTED);
    }

    private void add(int i, java.lang.Object v) {
        if (v == null) {
            text(i, NULL_MARKER, "java.lang.String");
        } else if (v instanceof String) {
            String s = (String) v;
            // The literal text of the null marker would arrive as null; as a held string it arrives as itself.
            if (s.equals(NULL_MARKER)) temporary(i, BRIDGE.nativeString(s));
            else text(i, s, "java.lang.String");
        } else if (v instanceof Integer) {
            whole(i, (Integer) v, INT32);
        } else if (v instanceof Long) {
            whole(i, (Long) v, INT64);
        } else if (v instanceof Short) {
            whole(i, (Short) v, INT16);
        } else if (v instanceof Byte) {
            // System.Byte is unsigned: a Java byte keeps its bits, so (byte) 0xFF arrives as 255.
            text(i, Integer.toString(((Byte) v) & 0xFF), "java.lang.Byte");
        } else if (v instanceof Character) {
            text(i, v.toString(), "java.lang.Character");
        } else if (v instanceof Boolean) {
            text(i, v.toString(), "java.lang.Boolean");
        } else if (v instanceof Double) {
            temporary(i, fromBits("Int64BitsToDouble", Double.doubleToRawLongBits((Double) v), INT64));
        } else if (v instanceof Float) {
            temporary(i, fromBits("Int32BitsToSingle", Float.floatToRawIntBits((Float) v), INT32));
        } else if (v instanceof BigDecimal) {
            temporary(i, newDecimal(decimalParts((BigDecimal) v, i)));
        } else if (v instanceof Date) {
            temporary(i, newLocalDateTime(ticks((Date) v, i)));
        } else {
            NetObject o = (NetObject) v;
            values[i] = o.enter();
            held[i] = o;
            types[i] = WRAPPER;
        }
    }

    /**
     * A .NET whole-number type as the natives take it: its Java type name, and
     * the System.Convert method and width that make it from its bits.
     */
    private static final class Whole {
        final String javaType;
        final String fromHex;
        final int bits;

        Whole(String javaType, String fromHex, int bits) {
            this.javaType = javaType;
            this.fromHex = fromHex;
            this.bits = bits;
        }
    }

    private static final Whole INT16 = new Whole("java.lang.Short", "ToInt16", 16);
    private static final Whole INT32 = new Whole("java.lang.Integer", "ToInt32", 32);
    private static final Whole INT64 = new Whole("java.lang.Long", "ToInt64", 64);

    /**
     * A whole number: as its ASCII digits, which every culture reads, when it is
     * not negative. Not every culture reads a hyphen-minus as the negative sign
     * (CoreCLR's ar-SA, he-IL and fa-IR, from ICU, put a direction mark before
     * it and refuse "-7"), so a negative one is made on the .NET side from its
     * two's-complement bits in hexadecimal, which System.Convert reads alike
     * under every culture.
     */
    private void whole(int i, long value, Whole type) {
        if (value >= 0) text(i, Long.toString(value), type.javaType);
        else temporary(i, negative(value, type));
    }

    /** A handle of a negative .NET whole number of the type. */
    private static long negative(long value, Whole type) {
        long bits = type.bits == 64 ? value : value & ((1L << type.bits) - 1);
        return Natives.coreStatic("System.Convert", type.fromHex, new java.lang.Object[] {Long.toHexString(bits), "16"},
                new String[] {"java.lang.String", "java.lang.Integer"});
    }

    /** A handle of the value that BitConverter.method makes of a whole number of the type. */
    private static long fromBits(String method, long bits, Whole type) {
        if (bits >= 0) {
            return Natives.coreStatic("System.BitConverter", method, new java.lang.Object[] {Long.toString(bits)},
                    new String[] {type.javaType});
        }
        long whole = negative(bits, type);
        try {
            return Natives.coreStatic("System.BitConverter", method, new java.lang.Object[] {Natives.wrap(whole)},
                    new String[] {WRAPPER});
        } finally {
            Natives.release(whole);
        }
    }

    private void text(int i, String value, String type) {
        values[i] = value;
        types[i] = type;
    }

    private void temporary(int i, long handle) {
        temporaries[temporaryCount++] = handle;
        values[i] = Natives.wrap(handle);
        types[i] = WRAPPER;
    }

    /**
     * The constructor arguments of System.Decimal(lo, mid, hi, isNegative,
     * scale) for a value: the three 32-bit words of its digits, its sign and
     * its scale. A value that System.Decimal cannot hold exactly (more than 96
     * bits of digits, more than 28 decimal places) is refused.
     */
    static final class DecimalParts {
        final int[] words;
        final boolean negative;
        final int scale;

        DecimalParts(int[] words, boolean negative, int scale) {
            this.words = words;
            this.negative = negative;
            this.scale = scale;
        }
    }

    static DecimalParts decimalParts(BigDecimal value, int index) {
        BigDecimal v = value;
        if (v.scale() < 0) v = v.setScale(0);
        if (!fitsDecimal(v)) {
            BigDecimal stripped = v.stripTrailingZeros();
            if (stripped.scale() < 0) stripped = stripped.setScale(0);
            if (!fitsDecimal(stripped)) {
                throw new IllegalArgumentException("argument " + index + " (" + value.toPlainString()
                        + ") does not fit System.Decimal exactly: it holds at most 96 bits of digits and 28 decimal "
                        + "places");
            }
            v = stripped;
        }
        BigInteger magnitude = v.unscaledValue().abs();
        int[] words = {
            magnitude.and(INT_MASK).intValue(),
            magnitude.shiftRight(32).and(INT_MASK).intValue(),
            magnitude.shiftRight(64).and(INT_MASK).intValue(),
        };
        return new DecimalParts(words, v.signum() < 0, v.scale());
    }

    private static boolean fitsDecimal(BigDecimal v) {
        return v.scale() <= DECIMAL_MAX_SCALE && v.unscaledValue().abs().bitLength() <= DECIMAL_BITS;
    }

    private static long newDecimal(DecimalParts parts) {
        // The words are Int32s: negative ones travel as the handles whole() makes.
        try (Arguments a = new Arguments(5)) {
            for (int w = 0; w < 3; w++) a.whole(w, parts.words[w], INT32);
            a.text(3, Boolean.toString(parts.negative), "java.lang.Boolean");
            a.text(4, Integer.toString(parts.scale), "java.lang.Byte");
            return BRIDGE.createInstanceLib("System.Decimal", Natives.coreLibrary(), a.values, a.types);
        }
    }

    /** The .NET ticks (100 ns since 0001-01-01 UTC) of a date; a date outside .NET's range is refused. */
    static long ticks(Date date, int index) {
        long ms = date.getTime();
        long ticks;
        try {
            ticks = Math.addExact(Math.multiplyExact(ms, 10_000L), EPOCH_TICKS);
        } catch (ArithmeticException overflow) {
            ticks = -1;
        }
        if (ticks < 0 || ticks > MAX_TICKS) {
            throw new IllegalArgumentException("argument " + index + " (" + ms + " ms after the epoch) is outside "
                    + "the years 1 to 9999 that System.DateTime holds");
        }
        return ticks;
    }

    /**
     * A local System.DateTime for an instant: made from its UTC ticks (Kind
     * Unspecified, which ToLocalTime reads as UTC), then turned into the
     * process's local time zone, as DateTime.Parse does for text with an
     * offset.
     */
    private static long newLocalDateTime(long utcTicks) {
        long unspecified = BRIDGE.createInstanceLib("System.DateTime", Natives.coreLibrary(),
                new java.lang.Object[] {Long.toString(utcTicks)}, new String[] {"java.lang.Long"});
        try {
            return Natives.wrap(unspecified).invokeNative("ToLocalTime", Natives.NO_VALUES, Natives.NO_TYPES);
        } finally {
            Natives.release(unspecified);
        }
    }

    /** Releases the values made for this call and lets the held arguments go. */
    @Override
    public void close() {
        RuntimeException failure = null;
        for (int i = 0; i < temporaryCount; i++) {
            try {
                Natives.release(temporaries[i]);
            } catch (RuntimeException e) {
                if (failure == null) failure = e;
            }
        }
        temporaryCount = 0;
        for (int i = 0; i < held.length; i++) {
            if (held[i] != null) {
                held[i].exit();
                held[i] = null;
            }
        }
        if (failure != null) throw failure;
    }
}
