package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.api.ApiFixture.assembly;
import static org.orvane.net.api.ApiFixture.touches;

import java.math.BigDecimal;
import java.math.BigInteger;
import java.time.Duration;
import java.time.Instant;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;
import java.time.OffsetDateTime;
import java.util.ArrayList;
import java.util.Date;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.NetException;

/** What the API refuses itself, before .NET is reached (Api.Counter.Touch must never run), and what null takes. */
class ArgumentCheckTest {
    private static NetType counter() {
        return assembly().type("Api.Counter");
    }

    static Stream<Arguments> unsupportedArguments() {
        return Stream.of(
                Arguments.of(new ArrayList<String>(), "java.util.ArrayList"),
                Arguments.of(new Object(), "java.lang.Object"),
                Arguments.of(new Object[] {1}, "[Ljava.lang.Object;"),
                Arguments.of(new Integer[] {1}, "[Ljava.lang.Integer;"),
                Arguments.of(new int[][] {{1}}, "[[I"),
                Arguments.of(LocalTime.NOON, "java.time.LocalTime"),
                Arguments.of(BigInteger.ONE, "java.math.BigInteger"),
                Arguments.of(new StringBuilder("text"), "java.lang.StringBuilder"));
    }

    /** Refused alone and after an argument that would need a native call to make. */
    @ParameterizedTest(name = "{1}")
    @MethodSource("unsupportedArguments")
    void anUnsupportedArgumentIsRefusedNamingItsType(Object argument, String typeName) {
        int before = touches();
        for (Object[] args : List.of(new Object[] {argument}, new Object[] {2.5, new BigDecimal("1.5"), argument})) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                    () -> counter().call(int.class, "Touch", args));
            assertTrue(e.getMessage().contains(typeName), e.getMessage());
        }
        try (NetObject account = assembly().newInstance("Api.Account")) {
            assertThrows(IllegalArgumentException.class, () -> account.set("Owner", argument));
            assertThrows(IllegalArgumentException.class, () -> assembly().newInstance("Api.Account", argument, 1));
        }
        assertEquals(before, touches());
    }

    static Stream<Arguments> valuesOutOfNetRange() {
        return Stream.of(
                Arguments.of(new BigDecimal("1E-29")),
                Arguments.of(new BigDecimal("79228162514264337593543950336")),
                Arguments.of(new BigDecimal(BigInteger.ONE.shiftLeft(96).negate())),
                Arguments.of(new BigDecimal("0.12345678901234567890123456789")),
                Arguments.of(new Date(Long.MAX_VALUE)),
                Arguments.of(Date.from(Instant.parse("0000-12-31T23:59:59.999Z"))),
                Arguments.of(Date.from(Instant.parse("+10000-01-01T00:00:00Z"))),
                Arguments.of(Instant.parse("0000-12-31T23:59:59.9999999Z")),
                Arguments.of(Instant.parse("+10000-01-01T00:00:00Z")),
                Arguments.of(Instant.MAX),
                Arguments.of(Instant.parse("2024-01-01T00:00:00.00000001Z")),
                Arguments.of(LocalDateTime.parse("2024-01-01T00:00:00.000000050")),
                Arguments.of(LocalDate.of(0, 12, 31)),
                Arguments.of(LocalDate.of(10000, 1, 1)),
                Arguments.of(OffsetDateTime.parse("2024-01-01T00:00:00+05:30:15")),
                Arguments.of(OffsetDateTime.parse("2024-01-01T00:00:00+15:00")),
                Arguments.of(OffsetDateTime.parse("0001-01-01T00:00:00+01:00")),
                Arguments.of(Duration.ofNanos(150)),
                Arguments.of(Duration.ofSeconds(Long.MAX_VALUE / 1_000_000)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("valuesOutOfNetRange")
    void aValueThatNetCannotHoldExactlyIsRefused(Object value) {
        int before = touches();
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> counter().call(int.class, "Touch", value));
        assertTrue(e.getMessage().startsWith("argument 0"), e.getMessage());
        assertEquals(before, touches());
    }

    /** A null argument takes a parameter that can hold null, and no other, with the candidates named. */
    @Test
    void aNullArgumentTakesAParameterThatCanHoldNull() {
        int before = touches();
        assertEquals(before + 1, (int) counter().call(int.class, "Touch", (Object) null));
        try (NetObject overloads = assembly().newInstance("Api.Overloads")) {
            NetException e = assertThrows(NetException.class, () -> overloads.call(double.class, "Half", (Object) null));
            assertEquals("System.MissingMethodException", e.getNetType());
            assertEquals("no public method Half(null) on Api.Overloads; candidates: Half(Double)", e.getMessage());
        }
        NetType account = assembly().type("Api.Account");
        String bank = account.get(String.class, "Bank");
        try {
            account.set("Bank", null);
            assertNull(account.get(String.class, "Bank"));
        } finally {
            account.set("Bank", bank);
        }
        try (NetObject made = account.newInstance(null, BigDecimal.ONE)) {
            made.set("Owner", null);
            assertNull(made.get(String.class, "Owner"));
        }
    }

    /** A held .NET null is a null argument like Java's: it takes what null takes, and nothing else. */
    @Test
    void aHeldNullIsANullArgument() {
        try (NetObject nothing = ApiFixture.values().call("Null");
                NetObject overloads = assembly().newInstance("Api.Overloads")) {
            assertTrue(nothing.isNull());
            assertNull(ApiFixture.values().call(String.class, "Echo", nothing));
            // Pick(string) and Pick(Account) both take null: as in C#, neither is chosen.
            NetException e = assertThrows(NetException.class, () -> overloads.call(String.class, "Pick", nothing));
            assertEquals("System.Reflection.AmbiguousMatchException", e.getNetType());
            assertTrue(e.getMessage().contains("Pick(String)") && e.getMessage().contains("Pick(Account)"), e.getMessage());
            try (NetObject made = assembly().newInstance("Api.Account", nothing, BigDecimal.ONE)) {
                assertNull(made.get(String.class, "Owner"));
            }
        }
    }

    @Test
    void anUnsupportedResultTypeIsRefusedBeforeTheCall() {
        int before = touches();
        for (Class<?> type : List.of(List.class, Integer[].class, Object[].class, int[][].class, BigInteger.class,
                NetAssembly.class, NetAssembly[].class, LocalTime.class)) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                    () -> counter().call(type, "Touch", 1));
            assertTrue(e.getMessage().contains(Conversions.describe(type)), e.getMessage());
        }
        try (NetObject account = assembly().newInstance("Api.Account")) {
            assertThrows(IllegalArgumentException.class, () -> account.get(List.class, "Owner"));
            assertThrows(IllegalArgumentException.class, () -> account.as(void.class));
        }
        assertEquals(before, touches());
    }

    @Test
    void missingNamesAndArgumentArraysAreNullPointerExceptions() {
        assertThrows(NullPointerException.class, () -> counter().call(int.class, null, 1));
        assertThrows(NullPointerException.class, () -> counter().call(int.class, "Touch", (Object[]) null));
        assertThrows(NullPointerException.class, () -> counter().call((Class<?>) null, "Touch", 1));
        assertThrows(NullPointerException.class, () -> assembly().type(null));
        assertThrows(NullPointerException.class, () -> NetAssembly.loadFile(null));
    }
}
