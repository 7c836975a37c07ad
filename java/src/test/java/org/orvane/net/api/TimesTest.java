package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.api.ApiFixture.assembly;

import java.time.Duration;
import java.time.Instant;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.OffsetDateTime;
import java.time.ZoneOffset;
import java.util.Date;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.testing.RuntimeText;

/** java.time values to .NET's times and back, to the tick, with the right Kind. */
class TimesTest {
    /** .NET's ticks of 2000-01-01T00:00:00 (UTC): 730,119 days of 864,000,000,000 ticks. */
    private static final long Y2K = 630_822_816_000_000_000L;
    /** 12:34:56.1234567 after midnight, in ticks. */
    private static final long TIME = ((12 * 60 + 34) * 60 + 56) * 10_000_000L + 1_234_567;

    private static NetType times() {
        return assembly().type("Api.Times");
    }

    /** Each Java time, what .NET receives, and that it comes back equal. */
    static Stream<Arguments> javaToNet() {
        return Stream.of(
                Arguments.of(Instant.parse("2000-01-01T12:34:56.1234567Z"), "DateTime Utc " + (Y2K + TIME)),
                Arguments.of(LocalDateTime.parse("2000-01-01T12:34:56.1234567"), "DateTime Unspecified " + (Y2K + TIME)),
                Arguments.of(OffsetDateTime.parse("2000-01-01T12:34:56.1234567+05:45"),
                        "DateTimeOffset " + (Y2K + TIME) + " 345"),
                Arguments.of(OffsetDateTime.parse("2000-01-01T00:00:00-14:00"), "DateTimeOffset " + Y2K + " -840"),
                Arguments.of(Duration.ofNanos(-100), "TimeSpan -1"),
                Arguments.of(Duration.ofDays(3).plusNanos(1_234_500), "TimeSpan " + (3 * 864_000_000_000L + 12_345)),
                Arguments.of(LocalDate.parse("2000-01-01"),
                        RuntimeText.pick("DateTime Unspecified " + Y2K, "DateOnly 730119")),
                Arguments.of(LocalDate.parse("0001-01-01"), RuntimeText.pick("DateTime Unspecified 0", "DateOnly 0")),
                Arguments.of(Instant.parse("9999-12-31T23:59:59.9999999Z"), "DateTime Utc 3155378975999999999"),
                Arguments.of(Instant.parse("0001-01-01T00:00:00Z"), "DateTime Utc 0"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("javaToNet")
    void eachJavaTimeArrivesExactlyAndComesBackEqual(Object value, String received) {
        assertEquals(received, times().call(String.class, "Describe", value));
        assertEquals(value, times().call(value.getClass(), "Echo", value));
    }

    @Test
    void netDateTimesConvertByTheirKind() {
        long ticks = Y2K + TIME;
        Instant instant = Instant.parse("2000-01-01T12:34:56.1234567Z");
        LocalDateTime wallClock = LocalDateTime.parse("2000-01-01T12:34:56.1234567");
        NetType t = times();
        assertEquals(instant, t.call(Instant.class, "Make", ticks, "Utc"));
        assertEquals(wallClock, t.call(LocalDateTime.class, "Make", ticks, "Utc"));
        assertEquals(instant.atOffset(ZoneOffset.UTC), t.call(OffsetDateTime.class, "Make", ticks, "Utc"));
        assertEquals(Date.from(instant), t.call(Date.class, "Make", ticks, "Utc"));
        assertEquals(Date.from(instant), t.call(Object.class, "Make", ticks, "Utc"));
        assertEquals(wallClock, t.call(LocalDateTime.class, "Make", ticks, "Unspecified"));
        // A local DateTime is the instant .NET's local zone gives it, at .NET's offset then.
        OffsetDateTime local = t.call(OffsetDateTime.class, "Make", ticks, "Local");
        assertEquals(wallClock, local.toLocalDateTime());
        assertEquals(local.toInstant(), t.call(Instant.class, "Make", ticks, "Local"));
        // Midnight of any Kind is a date; a time of day is not.
        assertEquals(LocalDate.parse("2000-01-01"), t.call(LocalDate.class, "Make", Y2K, "Unspecified"));
        ClassCastException timeOfDay = assertThrows(ClassCastException.class,
                () -> t.call(LocalDate.class, "Make", ticks, "Utc"));
        assertTrue(timeOfDay.getMessage().contains("java.time.LocalDate"), timeOfDay.getMessage());
        // An unspecified DateTime names no instant.
        for (Class<?> type : new Class<?>[] {Instant.class, OffsetDateTime.class}) {
            ClassCastException e = assertThrows(ClassCastException.class, () -> t.call(type, "Make", ticks, "Unspecified"));
            assertTrue(e.getMessage().contains("Kind Unspecified") && e.getMessage().contains("LocalDateTime"),
                    e.getMessage());
        }
    }

    @Test
    void offsetsSpansAndDatesComeBackExactly() {
        NetType t = times();
        OffsetDateTime expected = OffsetDateTime.parse("2000-01-01T12:34:56.1234567-03:30");
        assertEquals(expected, t.call(OffsetDateTime.class, "MakeOffset", Y2K + TIME, -210));
        assertEquals(expected.toInstant(), t.call(Instant.class, "MakeOffset", Y2K + TIME, -210));
        assertEquals(Duration.ofNanos(-100), t.call(Duration.class, "MakeSpan", -1L));
        // TimeSpan.MinValue: -922,337,203,685.4775808 s.
        assertEquals(Duration.ofSeconds(-922_337_203_686L, 522_419_200), t.call(Object.class, "MakeSpan", Long.MIN_VALUE));
        Object date = t.call(Object.class, "MakeDate", 2024, 2, 29);
        assertEquals(RuntimeText.pick(null, LocalDate.parse("2024-02-29")), date);
    }
}
