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
 * A call's result, as the Java type the caller asked for. .NET writes the
 * result's natural value into the frame (a tag and its bits, a text or array
 * as the Java object the native side made); this class checks that the
 * requested type holds every value of the .NET type, and converts. A pairing
 * that is not exact is a {@link ClassCastException} naming both types.
 */
final class Conversions {
    /** The Java result types the API converts to, and what each asks of the call. */
    enum Target {
        VOID(null, Tags.VOID), HELD(NetObject.class, Tags.REQUEST_HELD), OBJECT(java.lang.Object.class, Tags.NATURAL),
        STRING(String.class), CHAR(Character.class), BOOLEAN(Boolean.class), BYTE(Byte.class), SHORT(Short.class),
        INT(Integer.class), LONG(Long.class), FLOAT(Float.class), DOUBLE(Double.class), DECIMAL(BigDecimal.class),
        DATE(Date.class), INSTANT(Instant.class), LOCAL_DATE_TIME(LocalDateTime.class),
        OFFSET_DATE_TIME(OffsetDateTime.class), LOCAL_DATE(LocalDate.class), DURATION(Duration.class),
        BYTE_ARRAY(byte[].class, Tags.BYTE_ARRAY), SHORT_ARRAY(short[].class, Tags.INT16_ARRAY),
        INT_ARRAY(int[].class, Tags.INT32_ARRAY), LONG_ARRAY(long[].class, Tags.INT64_ARRAY),
        FLOAT_ARRAY(float[].class, Tags.SINGLE_ARRAY), DOUBLE_ARRAY(double[].class, Tags.DOUBLE_ARRAY),
        CHAR_ARRAY(char[].class, Tags.CHAR_ARRAY), BOOLEAN_ARRAY(boolean[].class, Tags.BOOLEAN_ARRAY),
        STRING_ARRAY(String[].class, Tags.STRING_ARRAY), HELD_ARRAY(NetObject[].class, Tags.HELD_ARRAY),
        ENUM(Enum.class);

        final Class<?> type;
        final int request;

        Target(Class<?> type) {
            this(type, Tags.VALUE);
        }

        Target(Class<?> type, int request) {
            this.type = type;
            this.request = request;
        }

        boolean isArray() {
            return type != null && type.isArray();
        }
    }

    /** The .NET type of each tag, for messages. */
    private static final String[] NET_NAMES = new String[Tags.HELD_ARRAY + 1];

    static {
        String[] names = {"null", "System.Boolean", "System.Char", "System.SByte", "System.Byte", "System.Int16",
            "System.UInt16", "System.Int32", "System.UInt32", "System.Int64", "System.UInt64", "System.Single",
            "System.Double", "System.Decimal", "System.DateTime", "System.DateTimeOffset", "System.TimeSpan",
            "System.DateOnly", "System.String", "a held object", "?", "System.Boolean[]", "System.Char[]",
            "System.SByte[]", "System.Byte[]", "System.Int16[]", "System.Int32[]", "System.Int64[]",
            "System.Single[]", "System.Double[]", "System.String[]", "an array"};
        System.arraycopy(names, 0, NET_NAMES, 0, names.length);
    }

    private static final ClassValue<Target> TARGETS = new ClassValue<>() {
        @Override
        protected Target computeValue(Class<?> type) {
            if (type == void.class || type == Void.class) return Target.VOID;
            Class<?> boxed = type.isPrimitive() ? box(type) : type;
            if (type.isEnum()) return Target.ENUM;
            for (Target t : Target.values()) {
                if (t.type == boxed) return t;
            }
            return null;
        }
    };

    private Conversions() {}

    /** The target of a requested Java type; an unsupported type is refused before any call. */
    static Target target(Class<?> type) {
        // The commonest first, without the class value's look-up.
        if (type == int.class) return Target.INT;
        if (type == String.class) return Target.STRING;
        if (type == NetObject.class) return Target.HELD;
        if (type == void.class) return Target.VOID;
        if (type == null) throw new NullPointerException("type");
        Target t = TARGETS.get(type);
        if (t == null) {
            throw new IllegalArgumentException("unsupported result type " + describe(type) + "; ask for String, int, "
                    + "long, short, byte, char, boolean, double, float (or their wrappers), java.math.BigDecimal, "
                    + "java.util.Date, java.time.Instant, LocalDateTime, OffsetDateTime, LocalDate, Duration, an "
                    + "array of byte, short, int, long, float, double, char, boolean, String or NetObject, Object, "
                    + "NetObject, a Java enum or void");
        }
        return t;
    }

    static Class<?> box(Class<?> primitive) {
        if (primitive == int.class) return Integer.class;
        if (primitive == long.class) return Long.class;
        if (primitive == short.class) return Short.class;
        if (primitive == byte.class) return Byte.class;
        if (primitive == char.class) return Character.class;
        if (primitive == boolean.class) return Boolean.class;
        if (primitive == double.class) return Double.class;
        if (primitive == float.class) return Float.class;
        return primitive;
    }

    static String describe(Class<?> type) {
        return type.isArray() ? describe(type.getComponentType()) + "[]" : type.getName();
    }

    /** The result in the frame (and the Java object the call returned) as the requested type. */
    static java.lang.Object read(Frame f, java.lang.Object returned, Target t, Class<?> type) {
        switch (t) {
            case VOID:
                return null;
            case HELD:
                return new NetObject(f.bits(), f.count() != 0);
            default:
                break;
        }
        int tag = f.tag();
        if (tag == Tags.NULL) {
            if (!type.isPrimitive()) return null;
            // count 1: the method is void.
            if (f.count() != 0) throw mismatch("System.Void", t, type, "a void method has no value to convert");
            throw new NullPointerException("the .NET value is null and cannot become a " + type.getName());
        }
        if (tag == Tags.OTHER) throw mismatch(f.text(returned), t, type, "ask for NetObject to hold it");
        if (tag == Tags.ENUM) return Enums.read(f, t, type, (int) f.extra());
        if (t == Target.ENUM) throw mismatch(netName(tag, f.count(), t), t, type, convertsTo(tag, f));
        if (t == Target.HELD_ARRAY) return heldArray((long[]) returned);
        if (t.isArray() || (t == Target.OBJECT && tag >= Tags.BOOLEAN_ARRAY)) {
            return tag == Tags.STRING_ARRAY ? strings((char[]) returned, f.count()) : returned;
        }
        if (t == Target.OBJECT) return natural(tag, f, returned);
        if (!accepts(t, tag, f.count(), f.bits())) throw mismatch(netName(tag, f.count(), t), t, type, convertsTo(tag, f));
        return convert(t, tag, f, returned);
    }

    // --- Which pairs are exact -------------------------------------------------

    private static boolean isWhole(int tag) {
        return tag >= Tags.SBYTE && tag <= Tags.UINT64;
    }

    /** Whole numbers of at most this many bits, signed or not, by tag. */
    private static int wholeBits(int tag) {
        switch (tag) {
            case Tags.SBYTE:
            case Tags.BYTE:
                return 8;
            case Tags.INT16:
            case Tags.UINT16:
                return 16;
            case Tags.INT32:
            case Tags.UINT32:
                return 32;
            default:
                return 64;
        }
    }

    static boolean accepts(Target t, int tag, int count, long bits) {
        switch (t) {
            case STRING:
                return tag == Tags.STRING;
            case CHAR:
                return tag == Tags.CHAR;
            case BOOLEAN:
                return tag == Tags.BOOLEAN;
            case BYTE:
                return tag == Tags.SBYTE || tag == Tags.BYTE;
            case SHORT:
                return tag == Tags.SBYTE || tag == Tags.BYTE || tag == Tags.INT16;
            case INT:
                return isWhole(tag) && (wholeBits(tag) < 32 || tag == Tags.INT32);
            case LONG:
                return isWhole(tag) && tag != Tags.UINT64;
            case FLOAT:
                return isWhole(tag) && wholeBits(tag) <= 16 || tag == Tags.SINGLE;
            case DOUBLE:
                return isWhole(tag) && wholeBits(tag) <= 32 || tag == Tags.SINGLE || tag == Tags.DOUBLE;
            case DECIMAL:
                return isWhole(tag) || tag == Tags.DECIMAL;
            case DATE:
                return tag == Tags.DATE_TIME || tag == Tags.DATE_TIME_OFFSET;
            case INSTANT:
            case OFFSET_DATE_TIME:
                return tag == Tags.DATE_TIME && count != Tags.UNSPECIFIED || tag == Tags.DATE_TIME_OFFSET;
            case LOCAL_DATE_TIME:
                return tag == Tags.DATE_TIME;
            case LOCAL_DATE:
                return tag == Tags.DATE_ONLY || tag == Tags.DATE_TIME && bits % Arguments.TICKS_PER_DAY == 0;
            case DURATION:
                return tag == Tags.TIME_SPAN;
            default:
                return false;
        }
    }

    private static String netName(int tag, int count, Target t) {
        if (tag == Tags.DATE_TIME && (t == Target.INSTANT || t == Target.OFFSET_DATE_TIME)) {
            return "System.DateTime of Kind Unspecified, which names no instant,";
        }
        return NET_NAMES[tag];
    }

    private static String convertsTo(int tag, Frame f) {
        StringBuilder ok = new StringBuilder("it converts to ");
        for (Target candidate : Target.values()) {
            if (candidate.request == Tags.VALUE && accepts(candidate, tag, f.count(), f.bits())) {
                ok.append(candidate.type.getSimpleName()).append(", ");
            }
        }
        return ok.append("Object or NetObject").toString();
    }

    static ClassCastException mismatch(String netType, Target t, Class<?> type, String advice) {
        String wanted = t == Target.OBJECT ? "a Java value" : describe(type);
        return new ClassCastException("the .NET " + netType + " does not convert to " + wanted + "; " + advice);
    }

    // --- The conversions -------------------------------------------------------

    static java.lang.Object convert(Target t, int tag, Frame f, java.lang.Object returned) {
        long bits = f.bits();
        switch (t) {
            case STRING:
                return f.text(returned);
            case CHAR:
                return (char) bits;
            case BOOLEAN:
                return bits != 0;
            case BYTE:
                return (byte) bits; // a System.Byte keeps its bits, as a Java byte is passed
            case SHORT:
                return (short) bits;
            case INT:
                return (int) bits;
            case LONG:
                return bits; // signed whole numbers come sign-extended
            case FLOAT:
                return tag == Tags.SINGLE ? Float.intBitsToFloat((int) bits) : (float) bits;
            case DOUBLE:
                if (tag == Tags.SINGLE) return (double) Float.intBitsToFloat((int) bits);
                return tag == Tags.DOUBLE ? Double.longBitsToDouble(bits) : (double) bits;
            case DECIMAL:
                if (tag == Tags.DECIMAL) return decimal(bits, f.extra());
                if (tag == Tags.UINT64) return new BigDecimal(new BigInteger(Long.toUnsignedString(bits)));
                return BigDecimal.valueOf(bits);
            case DATE:
                return new Date(Math.floorDiv(f.extra() - Arguments.EPOCH_TICKS, 10_000L));
            case INSTANT:
                return instant(f.extra());
            case LOCAL_DATE_TIME:
                return localDateTime(bits);
            case OFFSET_DATE_TIME:
                return offsetDateTime(tag, f);
            case LOCAL_DATE:
                long day = tag == Tags.DATE_ONLY ? bits : bits / Arguments.TICKS_PER_DAY;
                return LocalDate.ofEpochDay(day - Arguments.EPOCH_DAY_NUMBER);
            case DURATION:
                return Duration.ofSeconds(Math.floorDiv(bits, Arguments.TICKS_PER_SECOND),
                        Math.floorMod(bits, Arguments.TICKS_PER_SECOND) * 100);
            default:
                throw new IllegalStateException("no conversion to " + t);
        }
    }

    /** The natural Java type of each scalar tag, for Object.class. */
    private static final Target[] NATURAL = new Target[Tags.STRING + 1];

    static {
        NATURAL[Tags.STRING] = Target.STRING;
        NATURAL[Tags.CHAR] = Target.CHAR;
        NATURAL[Tags.BOOLEAN] = Target.BOOLEAN;
        NATURAL[Tags.SBYTE] = NATURAL[Tags.BYTE] = Target.BYTE;
        NATURAL[Tags.INT16] = Target.SHORT;
        NATURAL[Tags.UINT16] = NATURAL[Tags.INT32] = Target.INT;
        NATURAL[Tags.UINT32] = NATURAL[Tags.INT64] = Target.LONG;
        NATURAL[Tags.UINT64] = NATURAL[Tags.DECIMAL] = Target.DECIMAL;
        NATURAL[Tags.SINGLE] = Target.FLOAT;
        NATURAL[Tags.DOUBLE] = Target.DOUBLE;
        NATURAL[Tags.DATE_TIME] = NATURAL[Tags.DATE_TIME_OFFSET] = Target.DATE;
        NATURAL[Tags.TIME_SPAN] = Target.DURATION;
        NATURAL[Tags.DATE_ONLY] = Target.LOCAL_DATE;
    }

    /** A value as its natural Java type, for Object.class. */
    private static java.lang.Object natural(int tag, Frame f, java.lang.Object returned) {
        Target t = tag < NATURAL.length ? NATURAL[tag] : null;
        if (t == null) throw new IllegalStateException("no natural value of tag " + tag);
        return convert(t, tag, f, returned);
    }

    /** System.Decimal's parts: the low 64 bits of its digits; then the high 32 bits, the scale and the sign. */
    private static BigDecimal decimal(long low, long extra) {
        BigInteger magnitude = BigInteger.valueOf(extra & 0xFFFF_FFFFL).shiftLeft(64)
                .or(new BigInteger(Long.toUnsignedString(low)));
        BigDecimal v = new BigDecimal(magnitude, (int) ((extra >>> 32) & 0xFF));
        return ((extra >>> 40) & 1) != 0 ? v.negate() : v;
    }

    private static Instant instant(long utcTicks) {
        long after = utcTicks - Arguments.EPOCH_TICKS;
        return Instant.ofEpochSecond(Math.floorDiv(after, Arguments.TICKS_PER_SECOND),
                Math.floorMod(after, Arguments.TICKS_PER_SECOND) * 100);
    }

    private static LocalDateTime localDateTime(long ticks) {
        long after = ticks - Arguments.EPOCH_TICKS;
        return LocalDateTime.ofEpochSecond(Math.floorDiv(after, Arguments.TICKS_PER_SECOND),
                (int) (Math.floorMod(after, Arguments.TICKS_PER_SECOND) * 100), ZoneOffset.UTC);
    }

    /** A DateTimeOffset with its offset; a DateTime of Kind Utc at offset zero, of Kind Local at .NET's offset then. */
    private static OffsetDateTime offsetDateTime(int tag, Frame f) {
        long seconds = tag == Tags.DATE_TIME_OFFSET ? f.count() * 60L
                : (f.bits() - f.extra()) / Arguments.TICKS_PER_SECOND;
        return OffsetDateTime.of(localDateTime(f.bits()), ZoneOffset.ofTotalSeconds((int) seconds));
    }

    /** A String[] as .NET packs it: each length in two chars (all ones for null), then the chars. */
    private static String[] strings(char[] packed, int count) {
        String[] strings = new String[count];
        int text = 2 * count;
        for (int i = 0; i < count; i++) {
            int length = (packed[2 * i] << 16) | packed[2 * i + 1];
            if (length < 0) continue;
            strings[i] = new String(packed, text, length);
            text += length;
        }
        return strings;
    }

    /** Held elements by their handles (0 for null). */
    private static NetObject[] heldArray(long[] handles) {
        NetObject[] objects = new NetObject[handles.length];
        for (int i = 0; i < handles.length; i++) {
            if (handles[i] != 0) objects[i] = new NetObject(handles[i], false);
        }
        return objects;
    }
}
