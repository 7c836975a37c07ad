package org.orvane.net.api;

import static org.orvane.net.api.Natives.BRIDGE;
import static org.orvane.net.api.Natives.WRAPPER;

import java.math.BigDecimal;
import java.math.BigInteger;
import java.util.Date;
import java.util.EnumSet;
import java.util.Map;
import java.util.Set;

/**
 * .NET values turned into Java values, through the result holder's type name
 * and text.
 *
 * <p>A conversion is allowed only when it is exact: a .NET type converts to
 * a Java type that holds every one of its values. Whole numbers, booleans,
 * characters and strings are read from the holder's text (.NET writes whole
 * numbers as ASCII digits after the culture's negative sign). Doubles and
 * floats are read as their bits, dates as their UTC ticks, so neither the
 * culture nor the fifteen digits of Double.ToString() get in the way.
 * Decimals are read from their text, which holds every digit and the scale;
 * the culture changes only the negative sign and the decimal separator,
 * which are read as whatever stands before and between the digits.
 */
final class Conversions {
    /** The Java result types the API converts to. */
    enum Target {
        VOID(null), STRING(String.class), CHAR(Character.class), BOOLEAN(Boolean.class), BYTE(Byte.class),
        SHORT(Short.class), INT(Integer.class), LONG(Long.class), FLOAT(Float.class), DOUBLE(Double.class),
        DECIMAL(BigDecimal.class), DATE(Date.class), OBJECT(java.lang.Object.class), HELD(NetObject.class);

        final Class<?> boxed;

        Target(Class<?> boxed) {
            this.boxed = boxed;
        }
    }

    /** The .NET types the API reads, and what each one's natural Java type is. */
    enum Net {
        STRING("System.String", Target.STRING), CHAR("System.Char", Target.CHAR),
        BOOLEAN("System.Boolean", Target.BOOLEAN), SBYTE("System.SByte", Target.BYTE),
        BYTE("System.Byte", Target.BYTE), INT16("System.Int16", Target.SHORT), UINT16("System.UInt16", Target.INT),
        INT32("System.Int32", Target.INT), UINT32("System.UInt32", Target.LONG), INT64("System.Int64", Target.LONG),
        UINT64("System.UInt64", Target.DECIMAL), SINGLE("System.Single", Target.FLOAT),
        DOUBLE("System.Double", Target.DOUBLE), DECIMAL("System.Decimal", Target.DECIMAL),
        DATE_TIME("System.DateTime", Target.DATE), DATE_TIME_OFFSET("System.DateTimeOffset", Target.DATE);

        final String fullName;
        final Target natural;

        Net(String fullName, Target natural) {
            this.fullName = fullName;
            this.natural = natural;
        }

        static Net named(String fullName) {
            for (Net n : values()) {
                if (n.fullName.equals(fullName)) return n;
            }
            return null;
        }
    }

    private static final Map<Target, Set<Net>> ACCEPTED = Map.ofEntries(
            Map.entry(Target.STRING, EnumSet.of(Net.STRING)),
            Map.entry(Target.CHAR, EnumSet.of(Net.CHAR)),
            Map.entry(Target.BOOLEAN, EnumSet.of(Net.BOOLEAN)),
            Map.entry(Target.BYTE, EnumSet.of(Net.SBYTE, Net.BYTE)),
            Map.entry(Target.SHORT, EnumSet.of(Net.SBYTE, Net.BYTE, Net.INT16)),
            Map.entry(Target.INT, EnumSet.of(Net.SBYTE, Net.BYTE, Net.INT16, Net.UINT16, Net.INT32)),
            Map.entry(Target.LONG, EnumSet.of(Net.SBYTE, Net.BYTE, Net.INT16, Net.UINT16, Net.INT32, Net.UINT32,
                    Net.INT64)),
            Map.entry(Target.FLOAT, EnumSet.of(Net.SBYTE, Net.BYTE, Net.INT16, Net.UINT16, Net.SINGLE)),
            Map.entry(Target.DOUBLE, EnumSet.of(Net.SBYTE, Net.BYTE, Net.INT16, Net.UINT16, Net.INT32, Net.UINT32,
                    Net.SINGLE, Net.DOUBLE)),
            Map.entry(Target.DECIMAL, EnumSet.of(Net.SBYTE, Net.BYTE, Net.INT16, Net.UINT16, Net.INT32, Net.UINT32,
                    Net.INT64, Net.UINT64, Net.DECIMAL)),
            Map.entry(Target.DATE, EnumSet.of(Net.DATE_TIME, Net.DATE_TIME_OFFSET)),
            Map.entry(Target.OBJECT, EnumSet.allOf(Net.class)));

    private Conversions() {}

    /** The target of a requested Java type; an unsupported type is refused before any native call. */
    static Target target(Class<?> type) {
        if (type == null) throw new NullPointerException("type");
        if (type == void.class || type == Void.class) return Target.VOID;
        if (type == NetObject.class) return Target.HELD;
        if (type == java.lang.Object.class) return Target.OBJECT;
        for (Target t : Target.values()) {
            if (t.boxed == null || t == Target.OBJECT || t == Target.HELD) continue;
            if (type == t.boxed || (type.isPrimitive() && box(type) == t.boxed)) return t;
        }
        throw new IllegalArgumentException("unsupported result type " + type.getName() + "; ask for String, int, long, "
                + "short, byte, char, boolean, double, float (or their wrappers), java.math.BigDecimal, "
                + "java.util.Date, Object, NetObject or void");
    }

    private static Class<?> box(Class<?> primitive) {
        if (primitive == int.class) return Integer.class;
        if (primitive == long.class) return Long.class;
        if (primitive == short.class) return Short.class;
        if (primitive == byte.class) return Byte.class;
        if (primitive == char.class) return Character.class;
        if (primitive == boolean.class) return Boolean.class;
        if (primitive == double.class) return Double.class;
        if (primitive == float.class) return Float.class;
        return null;
    }

    /**
     * Whether a result of this Java type is read straight from the result
     * holder the call rendered into: a primitive whose .NET text is exact.
     * Such a call needs a result that is not null.
     */
    static boolean fromHolderDirectly(Class<?> type, Target t) {
        return type.isPrimitive() && t != Target.DOUBLE && t != Target.FLOAT && t != Target.VOID;
    }

    /** The value rendered into a holder, for a target that {@link #fromHolderDirectly} accepts. */
    static java.lang.Object fromHolder(org.orvane.net.Object holder, Target t, Class<?> type) {
        String netType = Natives.holderType(holder);
        // A fresh holder stays empty only when the method is void.
        if (netType == null) netType = "System.Void";
        Net n = accepted(netType, t, type);
        return fromText(n, t, Natives.holderValue(holder));
    }

    /**
     * The Java value of the object behind a handle; the handle stays held. A
     * .NET null gives a Java null, or a NullPointerException when the target
     * is primitive.
     */
    static java.lang.Object fromHandle(long handle, Target t, Class<?> type) {
        org.orvane.net.Object holder = Natives.newHolder();
        try {
            if (isNull(handle, holder)) {
                if (type.isPrimitive()) {
                    throw new NullPointerException("the .NET value is null and cannot become a " + type.getName());
                }
                return null;
            }
            Net n = accepted(typeName(handle, holder), t, type);
            Target as = t == Target.OBJECT ? n.natural : t;
            switch (n) {
                case SINGLE:
                case DOUBLE:
                    return floating(handle, n, as, holder);
                case DATE_TIME:
                case DATE_TIME_OFFSET:
                    return new Date(Math.floorDiv(utcTicks(handle, n, holder) - Arguments.EPOCH_TICKS, 10_000L));
                default:
                    return fromText(n, as, render(handle, "ToString", holder));
            }
        } finally {
            Natives.release(holder.plongObj);
        }
    }

    /** The name of the run-time .NET type of the object behind a handle, or null for a .NET null. */
    static String typeName(long handle) {
        org.orvane.net.Object holder = Natives.newHolder();
        try {
            return isNull(handle, holder) ? null : typeName(handle, holder);
        } finally {
            Natives.release(holder.plongObj);
        }
    }

    static boolean isNull(long handle) {
        org.orvane.net.Object holder = Natives.newHolder();
        try {
            return isNull(handle, holder);
        } finally {
            Natives.release(holder.plongObj);
        }
    }

    /**
     * Whether the object behind a handle is a .NET null. The natives cannot
     * call a member of a null, pass one to a method, or render one; so the
     * handle's object is given to the constructor of a System.WeakReference,
     * which takes null, and its IsAlive tells (the handle keeps any other
     * object alive).
     */
    private static boolean isNull(long handle, org.orvane.net.Object holder) {
        long weak = BRIDGE.createInstanceLib("System.WeakReference", Natives.coreLibrary(),
                new java.lang.Object[] {Natives.wrap(handle)}, new String[] {WRAPPER});
        try {
            Natives.wrap(weak).accessGenericNativeProperty("IsAlive", holder);
            return !Boolean.parseBoolean(Natives.holderValue(holder));
        } finally {
            Natives.release(weak);
        }
    }

    /**
     * The type's name as Type.ToString() writes it (the full name, generic
     * arguments in brackets). The type is asked for on its own, not taken
     * from a rendering of the value: rendering a DateTime fails under a
     * culture whose calendar does not reach its year.
     */
    private static String typeName(long handle, org.orvane.net.Object holder) {
        return render(handle, "GetType", holder);
    }

    /** The text of a parameterless method's result, called on the object behind a handle. */
    private static String render(long handle, String method, org.orvane.net.Object holder) {
        Natives.wrap(handle).invokeGenericNative(method, Natives.NO_VALUES, Natives.NO_TYPES, holder);
        return Natives.holderValue(holder);
    }

    private static Net accepted(String netType, Target t, Class<?> type) {
        Net n = Net.named(netType);
        if (n != null && ACCEPTED.get(t).contains(n)) return n;
        StringBuilder ok = new StringBuilder();
        if (n == null) {
            ok.append("ask for NetObject to hold it");
        } else {
            ok.append("it converts to ");
            for (Target candidate : Target.values()) {
                if (candidate != Target.OBJECT && ACCEPTED.containsKey(candidate)
                        && ACCEPTED.get(candidate).contains(n)) {
                    ok.append(candidate.boxed.getSimpleName()).append(", ");
                }
            }
            ok.append("Object or NetObject");
        }
        String wanted = t == Target.OBJECT ? "a Java value" : type.getName();
        throw new ClassCastException("the .NET " + netType + " does not convert to " + wanted + "; " + ok);
    }

    private static java.lang.Object fromText(Net n, Target as, String text) {
        switch (n) {
            case STRING:
                return text;
            case CHAR:
                if (text.length() != 1) throw new IllegalStateException("a System.Char rendered as \"" + text + "\"");
                return text.charAt(0);
            case BOOLEAN:
                return Boolean.parseBoolean(text);
            case DECIMAL:
                return decimal(text);
            case UINT64:
                return new BigDecimal(new BigInteger(digits(text, false)));
            default:
                break;
        }
        // The remaining .NET types are whole numbers of at most 64 bits.
        long v = Long.parseLong(digits(text, true));
        switch (as) {
            case BYTE:
                return (byte) v; // a System.Byte keeps its bits, as a Java byte is passed
            case SHORT:
                return (short) v;
            case INT:
                return (int) v;
            case LONG:
                return v;
            case FLOAT:
                return (float) v;
            case DOUBLE:
                return (double) v;
            case DECIMAL:
                return BigDecimal.valueOf(v);
            default:
                throw new IllegalStateException("no conversion of " + n.fullName + " to " + as);
        }
    }

    /**
     * The digits of a whole number's .NET text, with a leading "-" when it
     * is negative. Whatever stands before the first digit is the culture's
     * negative sign (a hyphen-minus on Mono, perhaps U+2212 elsewhere).
     */
    private static String digits(String text, boolean signed) {
        int first = firstDigit(text);
        String digits = text.substring(first);
        requireDigits(digits, text);
        if (first == 0) return digits;
        if (!signed) throw new NumberFormatException("an unsigned value rendered as \"" + text + "\"");
        return "-" + digits;
    }

    /** A decimal's text: [negative sign] digits [separator digits], the separator being the culture's. */
    private static BigDecimal decimal(String text) {
        int first = firstDigit(text);
        int end = first;
        while (end < text.length() && isDigit(text.charAt(end))) end++;
        String whole = text.substring(first, end);
        String fraction = "";
        if (end < text.length()) {
            int start = end;
            while (start < text.length() && !isDigit(text.charAt(start))) start++;
            fraction = text.substring(start);
            requireDigits(fraction, text);
            if (fraction.isEmpty()) throw new NumberFormatException("a System.Decimal rendered as \"" + text + "\"");
        }
        requireDigits(whole, text);
        BigDecimal v = new BigDecimal(new BigInteger(whole + fraction), fraction.length());
        return first > 0 ? v.negate() : v;
    }

    private static int firstDigit(String text) {
        int i = 0;
        while (i < text.length() && !isDigit(text.charAt(i))) i++;
        return i;
    }

    private static void requireDigits(String digits, String text) {
        if (digits.isEmpty()) throw new NumberFormatException("no digits in \"" + text + "\"");
        for (int i = 0; i < digits.length(); i++) {
            if (!isDigit(digits.charAt(i))) throw new NumberFormatException("not a number: \"" + text + "\"");
        }
    }

    private static boolean isDigit(char c) {
        return c >= '0' && c <= '9';
    }

    /** A double or float read as its bits, so that every value (negative zero, NaN) comes back exactly. */
    private static java.lang.Object floating(long handle, Net n, Target as, org.orvane.net.Object holder) {
        boolean single = n == Net.SINGLE;
        org.orvane.net.Object.invokeStaticGenericNative(Natives.coreLibrary(), "System.BitConverter",
                single ? "SingleToInt32Bits" : "DoubleToInt64Bits", new java.lang.Object[] {Natives.wrap(handle)},
                new String[] {WRAPPER}, holder);
        String bits = Natives.holderValue(holder);
        if (single) {
            float f = Float.intBitsToFloat(Integer.parseInt(digits(bits, true)));
            return as == Target.DOUBLE ? (java.lang.Object) (double) f : (java.lang.Object) f;
        }
        return Double.longBitsToDouble(Long.parseLong(digits(bits, true)));
    }

    /** The ticks of a DateTime or DateTimeOffset in UTC (a DateTime of Kind Unspecified counts as local). */
    private static long utcTicks(long handle, Net n, org.orvane.net.Object holder) {
        if (n == Net.DATE_TIME_OFFSET) {
            Natives.wrap(handle).accessGenericNativeProperty("UtcTicks", holder);
        } else {
            long utc = Natives.wrap(handle).invokeNative("ToUniversalTime", Natives.NO_VALUES, Natives.NO_TYPES);
            try {
                Natives.wrap(utc).accessGenericNativeProperty("Ticks", holder);
            } finally {
                Natives.release(utc);
            }
        }
        return Long.parseLong(digits(Natives.holderValue(holder), false));
    }
}
