package org.orvane.net.api;

import java.math.BigDecimal;
import java.math.BigInteger;
import java.time.Duration;
import java.time.Instant;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.OffsetDateTime;
import java.time.ZoneOffset;
import java.util.Date;

/**
 * Java values written into a call's {@link Frame} as the .NET values they
 * become: primitives by their bits, decimals by their digits and scale,
 * times by their ticks, texts and arrays as the Java objects (copied by the
 * native side), held objects by handle. Nothing is text that .NET would
 * parse, so no culture is involved. A value that .NET cannot hold exactly,
 * or of a type the API does not pass, is refused here, before any call.
 */
final class Arguments {
    /** .NET DateTime ticks at the Java epoch, 1970-01-01T00:00:00Z. */
    static final long EPOCH_TICKS = 621_355_968_000_000_000L;
    /** Ticks of DateTime.MaxValue, 9999-12-31T23:59:59.9999999. */
    static final long MAX_TICKS = 3_155_378_975_999_999_999L;
    static final long TICKS_PER_SECOND = 10_000_000L;
    static final long TICKS_PER_DAY = 864_000_000_000L;
    /** DateOnly's day number of 1970-01-01, and of 9999-12-31. */
    static final long EPOCH_DAY_NUMBER = 719_162L;
    static final long MAX_DAY_NUMBER = 3_652_058L;
    /** DateTimeOffset's offsets reach 14 hours either way, in whole minutes. */
    static final int MAX_OFFSET_SECONDS = 14 * 3600;
    private static final int DECIMAL_MAX_SCALE = 28;
    private static final int DECIMAL_BITS = 96;
    private static final BigInteger WORDS_MASK = BigInteger.ONE.shiftLeft(64).subtract(BigInteger.ONE);

    static final String SUPPORTED = "String, Integer, Long, Short, Byte, Character, Boolean, Double, Float, "
            + "java.math.BigDecimal, java.util.Date, java.time.Instant, LocalDateTime, OffsetDateTime, LocalDate, "
            + "Duration, a NetObject, an array of byte, short, int, long, float, double, char, boolean, String or "
            + "NetObject, a Java enum constant, a NetType (for a System.Type), a Ref, a lambda or @FunctionalInterface object (for a delegate), or null";

    private Arguments() {}

    /** Writes the arguments into the frame's slots, in order. */
    static void write(Frame f, java.lang.Object[] args) {
        for (int i = 0; i < args.length; i++) write(f, i, args[i]);
    }

    /** The argument array of a varargs call, which Java passes as null for one null given alone by cast. */
    static java.lang.Object[] of(java.lang.Object[] args) {
        if (args == null) throw new NullPointerException("args is null; pass (Object) null for a single null argument");
        return args;
    }

    /** The commonest values here, small enough to be inlined into the call; the others in {@link #other}. */
    static void write(Frame f, int i, java.lang.Object v) {
        Class<?> c = v == null ? null : v.getClass();
        if (c == Integer.class) {
            f.bits(i, Tags.INT32, (Integer) v);
        } else if (c == String.class) {
            f.string(i, (String) v);
        } else if (c == Long.class) {
            f.bits(i, Tags.INT64, (Long) v);
        } else if (c == Double.class) {
            f.bits(i, Tags.DOUBLE, Double.doubleToRawLongBits((Double) v));
        } else {
            other(f, i, v, c);
        }
    }

    private static void other(Frame f, int i, java.lang.Object v, Class<?> c) {
        if (v == null) {
            f.bits(i, Tags.NULL, 0);
        } else if (c == Boolean.class) {
            f.bits(i, Tags.BOOLEAN, (Boolean) v ? 1 : 0);
        } else if (c == Short.class) {
            f.bits(i, Tags.INT16, (Short) v);
        } else if (c == Byte.class) {
            // System.Byte is unsigned: a Java byte keeps its bits, so (byte) 0xFF arrives as 255.
            f.bits(i, Tags.BYTE, ((Byte) v) & 0xFF);
        } else if (c == Character.class) {
            f.bits(i, Tags.CHAR, (Character) v);
        } else if (c == Float.class) {
            f.bits(i, Tags.SINGLE, Float.floatToRawIntBits((Float) v));
        } else if (v instanceof NetObject) {
            f.held(i, (NetObject) v);
        } else if (v instanceof BigDecimal) {
            decimal(f, i, (BigDecimal) v);
        } else if (v instanceof Date) {
            f.bits(i, Tags.DATE_TIME, Tags.LOCAL, ticks((Date) v, i), 0);
        } else if (c == Instant.class) {
            Instant t = (Instant) v;
            f.bits(i, Tags.DATE_TIME, Tags.UTC, ticks(t.getEpochSecond(), t.getNano(), v, i), 0);
        } else if (c == LocalDateTime.class) {
            LocalDateTime t = (LocalDateTime) v;
            f.bits(i, Tags.DATE_TIME, Tags.UNSPECIFIED, ticks(t.toEpochSecond(ZoneOffset.UTC), t.getNano(), v, i), 0);
        } else if (c == OffsetDateTime.class) {
            offset(f, i, (OffsetDateTime) v);
        } else if (c == LocalDate.class) {
            long day = ((LocalDate) v).toEpochDay() + EPOCH_DAY_NUMBER;
            if (day < 0 || day > MAX_DAY_NUMBER) throw outOfRange(i, v, "the years 1 to 9999 that .NET's dates hold");
            f.bits(i, Tags.DATE_ONLY, day);
        } else if (c == Duration.class) {
            f.bits(i, Tags.TIME_SPAN, durationTicks((Duration) v, i));
        } else if (c.isArray()) {
            array(f, i, v, c);
        } else if (v instanceof Ref) {
            CallOptions.writeHolder(f, i, (Ref<?>) v);
        } else if (v instanceof Enum) {
            CallOptions.writeEnum(f, i, (Enum<?>) v);
        } else if (v instanceof NetType) {
            CallOptions.writeType(f, i, (NetType) v);
        } else if (v instanceof Callbacks.Implementation) {
            f.object(i, Tags.CALLBACK, v, -1, 0);
        } else if (Callbacks.isFunctional(c)) {
            // A lambda or functional object, for a delegate-typed parameter: its method's parameter count.
            f.object(i, Tags.CALLBACK, v, Callbacks.arity(c), 0);
        } else {
            throw unsupported(i, c);
        }
    }

    private static IllegalArgumentException unsupported(int i, Class<?> c) {
        return new IllegalArgumentException("argument " + i + " has the unsupported type " + c.getName() + "; pass "
                + SUPPORTED);
    }

    private static void array(Frame f, int i, java.lang.Object v, Class<?> c) {
        if (c == byte[].class) f.object(i, Tags.BYTE_ARRAY, v, ((byte[]) v).length, 0);
        else if (c == int[].class) f.object(i, Tags.INT32_ARRAY, v, ((int[]) v).length, 0);
        else if (c == double[].class) f.object(i, Tags.DOUBLE_ARRAY, v, ((double[]) v).length, 0);
        else if (c == long[].class) f.object(i, Tags.INT64_ARRAY, v, ((long[]) v).length, 0);
        else if (c == short[].class) f.object(i, Tags.INT16_ARRAY, v, ((short[]) v).length, 0);
        else if (c == float[].class) f.object(i, Tags.SINGLE_ARRAY, v, ((float[]) v).length, 0);
        else if (c == char[].class) f.object(i, Tags.CHAR_ARRAY, v, ((char[]) v).length, 0);
        else if (c == boolean[].class) f.object(i, Tags.BOOLEAN_ARRAY, v, ((boolean[]) v).length, 0);
        else if (c == String[].class) strings(f, i, (String[]) v);
        else if (v instanceof NetObject[]) held(f, i, (NetObject[]) v);
        else throw unsupported(i, c);
    }

    /**
     * A String[] packed into one char[]: each element's length in two chars
     * (high, low; all ones for null), then all the characters.
     */
    private static void strings(Frame f, int i, String[] strings) {
        long total = 2L * strings.length;
        for (String s : strings) {
            if (s != null) total += s.length();
        }
        if (total > Integer.MAX_VALUE - 8) {
            throw new IllegalArgumentException("argument " + i + ": a String[] of more than 2^31 chars in all");
        }
        char[] packed = new char[(int) total];
        int text = 2 * strings.length;
        for (int k = 0; k < strings.length; k++) {
            String s = strings[k];
            int length = s == null ? -1 : s.length();
            packed[2 * k] = (char) (length >>> 16);
            packed[2 * k + 1] = (char) length;
            if (s == null) continue;
            s.getChars(0, length, packed, text);
            text += length;
        }
        f.object(i, Tags.STRING_ARRAY, packed, strings.length, packed.length);
    }

    /** Held objects by their handles (0 for null), each entered for the call. */
    private static void held(Frame f, int i, NetObject[] objects) {
        long[] handles = new long[objects.length];
        for (int k = 0; k < objects.length; k++) {
            NetObject o = objects[k];
            if (o == null) continue;
            f.enter(o);
            handles[k] = o.handle();
        }
        f.object(i, Tags.HELD_ARRAY, handles, objects.length, 0);
    }

    // --- Decimals --------------------------------------------------------------

    /**
     * System.Decimal's parts: the low 64 bits of the 96-bit digits, then the
     * high 32 bits, the scale and the sign. A value whose scale .NET cannot
     * keep loses trailing zeros only, as few as it must (1.2E+3 becomes 1200,
     * thirty zeros after the point become twenty-eight); a value that has
     * more digits than 96 bits or more than 28 places that are not zeros is
     * refused.
     */
    private static void decimal(Frame f, int i, BigDecimal value) {
        BigDecimal v = exactDecimal(value, i);
        BigInteger magnitude = v.unscaledValue().abs();
        long low = magnitude.and(WORDS_MASK).longValue();
        long high = magnitude.shiftRight(64).longValue() & 0xFFFF_FFFFL;
        long extra = high | ((long) v.scale() << 32) | ((v.signum() < 0 ? 1L : 0L) << 40);
        f.bits(i, Tags.DECIMAL, 0, low, extra);
    }

    /** The value with a scale System.Decimal holds, as close to its own as it can be, exactly. */
    static BigDecimal exactDecimal(BigDecimal value, int index) {
        BigDecimal v = value.scale() < 0 ? value.setScale(0) : value;
        if (fitsDecimal(v)) return v;
        BigDecimal stripped = v.stripTrailingZeros();
        int least = Math.max(stripped.scale(), 0);
        for (int scale = Math.min(v.scale(), DECIMAL_MAX_SCALE); scale >= least; scale--) {
            BigDecimal candidate = v.setScale(scale);
            if (fitsDecimal(candidate)) return candidate;
        }
        throw new IllegalArgumentException("argument " + index + " (" + value.toPlainString()
                + ") does not fit System.Decimal exactly: it holds at most 96 bits of digits and 28 decimal places");
    }

    private static boolean fitsDecimal(BigDecimal v) {
        return v.scale() >= 0 && v.scale() <= DECIMAL_MAX_SCALE && v.unscaledValue().abs().bitLength() <= DECIMAL_BITS;
    }

    // --- Times -----------------------------------------------------------------

    /** The UTC ticks of a Date; outside .NET's years refused. */
    static long ticks(Date date, int index) {
        long ms = date.getTime();
        String what = ms + " ms after the epoch";
        if (ms > Long.MAX_VALUE / 10_000L || ms < Long.MIN_VALUE / 10_000L) throw outOfRange(index, what);
        return inRange(ms * 10_000L, index, what);
    }

    /** The ticks of seconds and nanoseconds after the Java epoch: exact to the tick, in .NET's years. */
    private static long ticks(long seconds, int nanos, java.lang.Object value, int index) {
        if (nanos % 100 != 0) throw belowATick(index, value);
        long after;
        try {
            after = Math.addExact(Math.multiplyExact(seconds, TICKS_PER_SECOND), nanos / 100);
        } catch (ArithmeticException e) {
            throw outOfRange(index, value.toString());
        }
        return inRange(after, index, value.toString());
    }

    private static long inRange(long ticksAfterEpoch, int index, String what) {
        long ticks = ticksAfterEpoch + EPOCH_TICKS;
        if (ticksAfterEpoch > MAX_TICKS - EPOCH_TICKS || ticksAfterEpoch < -EPOCH_TICKS) throw outOfRange(index, what);
        return ticks;
    }

    /** A DateTimeOffset: the local ticks, the offset in minutes. */
    private static void offset(Frame f, int i, OffsetDateTime t) {
        int seconds = t.getOffset().getTotalSeconds();
        if (seconds % 60 != 0 || Math.abs(seconds) > MAX_OFFSET_SECONDS) {
            throw new IllegalArgumentException("argument " + i + " (" + t + ") has an offset that System.DateTimeOffset "
                    + "cannot hold: whole minutes up to 14 hours");
        }
        LocalDateTime local = t.toLocalDateTime();
        long ticks = ticks(local.toEpochSecond(ZoneOffset.UTC), local.getNano(), t, i);
        ticks(t.toEpochSecond(), t.getNano(), t, i); // the instant must be in range too
        f.bits(i, Tags.DATE_TIME_OFFSET, seconds / 60, ticks, 0);
    }

    private static long durationTicks(Duration d, int i) {
        if (d.getNano() % 100 != 0) throw belowATick(i, d);
        try {
            return Math.addExact(Math.multiplyExact(d.getSeconds(), TICKS_PER_SECOND), d.getNano() / 100);
        } catch (ArithmeticException e) {
            throw outOfRange(i, d, "the ±29,227 years that System.TimeSpan holds");
        }
    }

    private static IllegalArgumentException belowATick(int i, java.lang.Object value) {
        return new IllegalArgumentException("argument " + i + " (" + value + ") is not a whole number of .NET ticks "
                + "(100 ns)");
    }

    private static IllegalArgumentException outOfRange(int i, String what) {
        return new IllegalArgumentException("argument " + i + " (" + what + ") is outside the years 1 to 9999 that "
                + "System.DateTime holds");
    }

    private static IllegalArgumentException outOfRange(int i, java.lang.Object value, String range) {
        return new IllegalArgumentException("argument " + i + " (" + value + ") is outside " + range);
    }
}
