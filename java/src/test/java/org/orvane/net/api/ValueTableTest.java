package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertAll;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.api.ApiFixture.describe;
import static org.orvane.net.api.ApiFixture.values;

import java.lang.invoke.MethodType;
import java.math.BigDecimal;
import java.time.Instant;
import java.util.ArrayList;
import java.util.Date;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.testing.RuntimeText;

/** Java values to .NET and back, exactly, under any culture. */
class ValueTableTest {
    private static Date date(String instant) {
        return Date.from(Instant.parse(instant));
    }

    /** Each Java argument and the exact .NET value it must arrive as (and, where it differs, what comes back). */
    static Stream<Arguments> javaToNet() {
        return Stream.of(
                Arguments.of("plain", "System.String:plain"),
                Arguments.of("", "System.String:"),
                Arguments.of("[NULL]", "System.String:[NULL]"),
                Arguments.of("Grüße \uD83C\uDF89 \0 end", "System.String:Grüße \uD83C\uDF89 \0 end"),
                // Texts of up to 128 chars come back in the frame, longer ones through the thread's buffer.
                Arguments.of("\u00ff\u0100", "System.String:\u00ff\u0100"),
                Arguments.of("\u00e9".repeat(128), "System.String:" + "\u00e9".repeat(128)),
                Arguments.of("\u00e9".repeat(129), "System.String:" + "\u00e9".repeat(129)),
                Arguments.of("x".repeat(127) + "\u20ac", "System.String:" + "x".repeat(127) + "\u20ac"),
                Arguments.of(42, "System.Int32:42"),
                Arguments.of(Integer.MIN_VALUE, "System.Int32:-2147483648"),
                Arguments.of(Long.MAX_VALUE, "System.Int64:9223372036854775807"),
                Arguments.of(Long.MIN_VALUE, "System.Int64:-9223372036854775808"),
                Arguments.of((short) -32768, "System.Int16:-32768"),
                Arguments.of((byte) -1, "System.Byte:255"),
                Arguments.of((byte) 127, "System.Byte:127"),
                Arguments.of('x', "System.Char:x"),
                Arguments.of('\u00e9', "System.Char:\u00e9"),
                Arguments.of(true, "System.Boolean:True"),
                Arguments.of(false, "System.Boolean:False"),
                Arguments.of(0.1 + 0.2, "System.Double:0.30000000000000004"),
                Arguments.of(-1.5e-300, "System.Double:-1.5E-300"),
                Arguments.of(-0.0, "System.Double:-0"),
                Arguments.of(Double.NaN, "System.Double:NaN"),
                Arguments.of(Double.NEGATIVE_INFINITY, "System.Double:-Infinity"),
                Arguments.of(0.1f, "System.Single:0.1"),
                Arguments.of(-0.0f, "System.Single:-0"),
                Arguments.of(16777217.5f, "System.Single:16777218"),
                Arguments.of(new BigDecimal("-1.50"), "System.Decimal:-1.50"),
                Arguments.of(new BigDecimal("79228162514264337593543950335"), "System.Decimal:79228162514264337593543950335"),
                Arguments.of(new BigDecimal("-0.0000000000000000000000000001"),
                        "System.Decimal:-0.0000000000000000000000000001"),
                // A negative scale, or more places than System.Decimal holds but only zeros: the value is kept,
                // the scale drops only as far as it must.
                Arguments.of(new BigDecimal("1.2E+3"), "System.Decimal:1200", new BigDecimal("1200")),
                Arguments.of(new BigDecimal("5.000000000000000000000000000000"),
                        "System.Decimal:5.0000000000000000000000000000", new BigDecimal("5.0000000000000000000000000000")),
                Arguments.of(new BigDecimal("1.0000000000000000000000000000000000000"),
                        "System.Decimal:1.0000000000000000000000000000", new BigDecimal("1.0000000000000000000000000000")),
                Arguments.of(new Date(0), "System.DateTime:Local 1970-01-01T00:00:00.0000000Z"),
                Arguments.of(date("2024-07-15T23:59:58.123Z"), "System.DateTime:Local 2024-07-15T23:59:58.1230000Z"),
                Arguments.of(date("1000-03-01T12:00:00Z"), "System.DateTime:Local 1000-03-01T12:00:00.0000000Z"),
                // A day inside .NET's limits, which the local time of any zone stays within.
                Arguments.of(date("0001-01-02T00:00:00Z"), "System.DateTime:Local 0001-01-02T00:00:00.0000000Z"),
                Arguments.of(date("9999-12-30T23:59:59.999Z"), "System.DateTime:Local 9999-12-30T23:59:59.9990000Z"));
    }

    @ParameterizedTest(name = "[{index}] {0} arrives as {1}")
    @MethodSource("javaToNet")
    void eachJavaValueArrivesAsItsExactNetValue(Object value, String expected) {
        assertEquals(expected, describe(value));
    }

    private static Object[] row(Arguments arguments) {
        Object[] row = arguments.get();
        return new Object[] {row[0], row[1], row.length > 2 ? row[2] : row[0]};
    }

    /**
     * The same values sent to Echo(object) and read back through every result
     * route: the value's own class (held, then converted), Object (its natural
     * Java type) and, for the primitives read from the holder's text, the
     * primitive class.
     */
    static Stream<Arguments> roundTrips() {
        return javaToNet().map(a -> Arguments.of(row(a)));
    }

    @ParameterizedTest(name = "[{index}] {0}")
    @MethodSource("roundTrips")
    void eachJavaValueComesBackEqual(Object value, String ignored, Object back) {
        assertComesBack(value, back);
    }

    private static void assertComesBack(Object value, Object back) {
        NetType values = values();
        List<Executable> checks = new ArrayList<>();
        checks.add(() -> assertEquals(back, values.call(value.getClass(), "Echo", value), "as its own class"));
        checks.add(() -> assertEquals(back, values.call(Object.class, "Echo", value), "as Object"));
        Class<?> primitive = primitiveOf(value.getClass());
        if (primitive != null) {
            checks.add(() -> assertEquals(back, values.call(primitive, "Echo", value), "as " + primitive));
        }
        assertAll(value.toString(), checks);
    }

    private static final Class<?>[] PRIMITIVES = {int.class, long.class, short.class, byte.class, char.class,
        boolean.class, double.class, float.class};

    /** The primitive class of a wrapper class, or null. */
    private static Class<?> primitiveOf(Class<?> boxed) {
        for (Class<?> p : PRIMITIVES) {
            if (MethodType.methodType(p).wrap().returnType() == boxed) return p;
        }
        return null;
    }

    /**
     * Under cultures with a decimal comma, other calendars (Thai Buddhist,
     * Um al-Qura) or other separators, the texts the natives parse and write
     * change; the values must not. Each culture is first shown to be in force
     * (by its text of 1.5: CoreCLR's culture data, from ICU, gives ar-SA the
     * Arabic decimal separator, Mono's a point).
     */
    @ParameterizedTest(name = "under {0}")
    @CsvSource({"de-DE, '1,5', '1,5'", "fr-FR, '1,5', '1,5'", "fi-FI, '1,5', '1,5'", "th-TH, 1.5, 1.5",
            "ar-SA, 1.5, 1\u066b5", "en-US, 1.5, 1.5"})
    void valuesAreExactUnderEveryCulture(String culture, String onMono, String onDotnet) {
        ApiFixture.underCulture(culture, () -> {
            assertEquals(RuntimeText.pick(onMono, onDotnet), values().call(String.class, "CurrentText", 1.5));
            javaToNet().map(ValueTableTest::row).forEach(row -> {
                assertEquals(row[1], describe(row[0]), () -> "under " + culture);
                assertComesBack(row[0], row[2]);
            });
            // Texts the natives write for .NET-made values are read under the culture too.
            assertEquals(new BigDecimal("-12.50"), values().call(BigDecimal.class, "Make", "System.Decimal", "-12.50"));
            assertEquals(-7, (int) values().call(int.class, "Make", "System.Int32", "-7"));
        });
    }

    /** Values that .NET makes, and every Java type they convert to. */
    @ParameterizedTest(name = "{0} {1} as {2}")
    @MethodSource("netToJava")
    void netValuesConvertToEveryJavaTypeThatHoldsThem(String netType, String text, Class<?> javaType, Object expected) {
        assertEquals(expected, values().call(javaType, "Make", netType, text));
    }

    static Stream<Arguments> netToJava() {
        BigDecimal maxUInt64 = new BigDecimal("18446744073709551615");
        return Stream.of(
                Arguments.of("System.SByte", "-128", byte.class, (byte) -128),
                Arguments.of("System.SByte", "-128", int.class, -128),
                Arguments.of("System.Byte", "200", byte.class, (byte) -56),
                Arguments.of("System.Byte", "200", Object.class, (byte) -56),
                Arguments.of("System.Byte", "200", short.class, (short) 200),
                Arguments.of("System.Byte", "200", int.class, 200),
                Arguments.of("System.Byte", "200", Double.class, 200.0),
                Arguments.of("System.Int16", "-32768", Short.class, (short) -32768),
                Arguments.of("System.Int16", "-32768", long.class, -32768L),
                Arguments.of("System.Int16", "-32768", float.class, -32768f),
                Arguments.of("System.UInt16", "65535", int.class, 65535),
                Arguments.of("System.UInt16", "65535", Object.class, 65535),
                Arguments.of("System.Int32", "-2147483648", Integer.class, Integer.MIN_VALUE),
                Arguments.of("System.Int32", "-2147483648", double.class, -2147483648.0),
                Arguments.of("System.Int32", "-2147483648", BigDecimal.class, new BigDecimal("-2147483648")),
                Arguments.of("System.UInt32", "4294967295", long.class, 4294967295L),
                Arguments.of("System.UInt32", "4294967295", Object.class, 4294967295L),
                Arguments.of("System.UInt32", "4294967295", double.class, 4294967295.0),
                Arguments.of("System.Int64", "-9223372036854775808", long.class, Long.MIN_VALUE),
                Arguments.of("System.Int64", "-9223372036854775808", BigDecimal.class,
                        new BigDecimal("-9223372036854775808")),
                Arguments.of("System.UInt64", "18446744073709551615", BigDecimal.class, maxUInt64),
                Arguments.of("System.UInt64", "18446744073709551615", Object.class, maxUInt64),
                Arguments.of("System.Single", "0.1", float.class, 0.1f),
                Arguments.of("System.Single", "0.1", double.class, (double) 0.1f),
                Arguments.of("System.Single", "0.1", Object.class, 0.1f),
                Arguments.of("System.Double", "0.30000000000000004", double.class, 0.1 + 0.2),
                Arguments.of("System.Double", "4.9E-324", Double.class, Double.MIN_VALUE),
                Arguments.of("System.Decimal", "-0.00100", BigDecimal.class, new BigDecimal("-0.00100")),
                Arguments.of("System.Decimal", "79228162514264337593543950335", Object.class,
                        new BigDecimal("79228162514264337593543950335")),
                Arguments.of("System.Boolean", "False", boolean.class, false),
                Arguments.of("System.Boolean", "True", Object.class, true),
                Arguments.of("System.Char", "\u00e9", char.class, '\u00e9'),
                Arguments.of("System.Char", "\uD83C", Character.class, '\uD83C'),
                Arguments.of("System.String", "", String.class, ""));
    }

    /** Every kind of DateTime, and a DateTimeOffset, is the same instant as a Date, to the millisecond. */
    @ParameterizedTest(name = "{0} {1}")
    @CsvSource({
        "Utc,         2024-07-15T23:59:58.123Z",
        "Local,       2024-07-15T23:59:58.123Z",
        "Unspecified, 2024-07-15T23:59:58.123Z",
        "Utc,         1969-12-31T23:59:59.999Z",
        "Local,       0001-01-02T00:00:00Z",
    })
    void netDatesAreTheSameInstant(String kind, String instant) {
        Date expected = date(instant);
        long ticks = expected.getTime() * 10_000 + 621_355_968_000_000_000L;
        assertEquals(expected, values().call(Date.class, "MakeDate", ticks, kind));
        assertEquals(expected, values().call(Object.class, "MakeDate", ticks, kind));
        assertEquals(expected, values().call(Date.class, "MakeOffset", ticks, 345));
    }

    @Test
    void belowAMillisecondIsDroppedTowardsThePast() {
        long epoch = 621_355_968_000_000_000L;
        assertEquals(new Date(0), values().call(Date.class, "MakeDate", epoch + 9_999, "Utc"));
        assertEquals(new Date(-1), values().call(Date.class, "MakeDate", epoch - 1, "Utc"));
    }

    /** Pairs that are not exact are refused, naming both types. */
    @ParameterizedTest(name = "{0} is not a {2}")
    @CsvSource({
        "System.Int64,   1,   int",
        "System.Int32,   1,   short",
        "System.UInt64,  1,   long",
        "System.Int64,   1,   double",
        "System.Double,  1.5, float",
        "System.Double,  1.5, long",
        "System.Double,  1.5, java.math.BigDecimal",
        "System.Decimal, 1.5, double",
        "System.Char,    a,   int",
        "System.Int32,   1,   java.lang.String",
        "System.String,  1,   int",
        "System.String,  1,   java.lang.Integer",
        "System.Boolean, True, java.util.Date",
    })
    void inexactPairsAreRefused(String netType, String text, String javaType) throws Exception {
        Class<?> type = javaType.contains(".") ? Class.forName(javaType) : primitive(javaType);
        ClassCastException e = assertThrows(ClassCastException.class, () -> values().call(type, "Make", netType, text));
        assertTrue(e.getMessage().contains(netType) && e.getMessage().contains(type.getName()), e.getMessage());
    }

    private static Class<?> primitive(String name) {
        for (Class<?> p : PRIMITIVES) {
            if (p.getName().equals(name)) return p;
        }
        throw new IllegalArgumentException(name);
    }

    @Test
    void aVoidMethodHasNoValueToConvert() {
        ClassCastException e = assertThrows(ClassCastException.class, () -> values().call(int.class, "Nothing"));
        assertTrue(e.getMessage().contains("System.Void"), e.getMessage());
        assertNull(values().call(String.class, "Nothing"));
    }

    @Test
    void anObjectWithoutAJavaValueIsRefusedAsObjectButStaysUsableHeld() {
        try (NetObject account = ApiFixture.assembly().newInstance("Api.Account")) {
            ClassCastException e = assertThrows(ClassCastException.class, () -> account.as(Object.class));
            assertTrue(e.getMessage().contains("Api.Account") && e.getMessage().contains("NetObject"), e.getMessage());
            assertEquals(account, account.as(NetObject.class));
            assertEquals("Api.Account", account.typeName());
        }
    }

    /** A .NET null is a Java null for reference types; a primitive cannot hold it. */
    @Test
    void aNetNullIsAJavaNullExceptForPrimitives() {
        NetType values = values();
        for (Class<?> type : List.of(String.class, Integer.class, Double.class, BigDecimal.class, Date.class,
                Object.class)) {
            assertNull(values.call(type, "Null"), type::getName);
        }
        try (NetObject held = values.call("Null")) {
            assertTrue(held.isNull());
            assertNull(held.typeName());
            assertNull(held.as(String.class));
            assertThrows(NullPointerException.class, () -> held.as(int.class));
        }
        for (Class<?> primitive : PRIMITIVES) {
            NullPointerException e = assertThrows(NullPointerException.class, () -> values.call(primitive, "Null"));
            assertTrue(e.getMessage().contains(primitive.getName()), e.getMessage());
        }
    }
}
