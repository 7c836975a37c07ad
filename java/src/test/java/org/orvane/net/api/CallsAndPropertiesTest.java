package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.api.ApiFixture.assembly;
import static org.orvane.net.api.ApiFixture.core;

import java.math.BigDecimal;
import java.time.Instant;
import java.util.Date;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/** Instance and static methods, constructors and properties, through the API. */
class CallsAndPropertiesTest {
    private static NetObject overloads;
    private static NetObject account;

    @BeforeAll
    static void create() {
        overloads = assembly().newInstance("Api.Overloads");
        account = assembly().newInstance("Api.Account");
    }

    @AfterAll
    static void close() {
        overloads.close();
        account.close();
    }

    static Stream<Arguments> overloadChoices() {
        return Stream.of(
                Arguments.of(42, "Int32"),
                Arguments.of(42L, "Int64"),
                Arguments.of((short) 42, "Int16"),
                Arguments.of((byte) 42, "Byte"),
                Arguments.of('*', "Char"),
                Arguments.of(true, "Boolean"),
                Arguments.of(4.2, "Double"),
                Arguments.of(4.2f, "Single"),
                Arguments.of(new BigDecimal("4.2"), "Decimal"),
                Arguments.of(new Date(0), "DateTime"),
                Arguments.of("42", "String"));
    }

    /** Each Java type reaches the overload of its own .NET type, as in C#. */
    @ParameterizedTest(name = "{1}")
    @MethodSource("overloadChoices")
    void eachJavaTypeChoosesItsOwnOverload(Object argument, String overload) {
        assertEquals(overload, overloads.call(String.class, "Pick", argument));
    }

    @Test
    void heldObjectsAreArgumentsAndWideningReachesWiderParameters() {
        assertEquals("Account", overloads.call(String.class, "Pick", account));
        assertEquals(1.5, overloads.call(double.class, "Half", 3));
        assertEquals(7L, overloads.call(long.class, "Widen", 7));
    }

    @Test
    void constructorsTakeArgumentsAndNull() {
        NetType type = assembly().type("Api.Account");
        int before = type.get(int.class, "Created");
        try (NetObject ann = type.newInstance("Ann", new BigDecimal("10.50"));
                NetObject nobody = assembly().newInstance("Api.Account", null, new BigDecimal("0"))) {
            assertEquals("Ann", ann.get(String.class, "Owner"));
            assertEquals(new BigDecimal("10.50"), ann.get(BigDecimal.class, "Balance"));
            assertEquals(new BigDecimal("12.75"), ann.call(BigDecimal.class, "Deposit", new BigDecimal("2.25")));
            assertEquals("Account of Ann", ann.call(String.class, "ToString"));
            assertNull(nobody.get(String.class, "Owner"));
        }
        assertEquals(before + 2, (int) type.get(int.class, "Created"));
    }

    @Test
    void propertiesAreWrittenAndReadInEveryForm() {
        Date opened = Date.from(Instant.parse("2024-02-29T12:34:56.789Z"));
        account.set("Owner", "Bo");
        account.set("Count", 7);
        account.set("Rate", 0.1 + 0.2);
        account.set("Balance", new BigDecimal("-3.10"));
        account.set("Opened", opened);
        assertEquals("Bo", account.get(String.class, "Owner"));
        assertEquals(7, (int) account.get(int.class, "Count"));
        assertEquals(7, account.get(Integer.class, "Count"));
        assertEquals(0.1 + 0.2, account.get(double.class, "Rate"));
        assertEquals(new BigDecimal("-3.10"), account.get(BigDecimal.class, "Balance"));
        assertEquals(opened, account.get(Date.class, "Opened"));
        try (NetObject owner = account.get("Owner")) {
            assertEquals("Bo", owner.as(String.class));
            assertEquals(2, (int) owner.get(int.class, "Length"));
        }
        account.set("Owner", null);
        assertNull(account.get(String.class, "Owner"));
    }

    @Test
    void aHeldObjectIsWrittenAsAPropertyAndReadBackHeld() {
        try (NetObject partner = assembly().newInstance("Api.Account", "Cy", BigDecimal.ONE)) {
            account.set("Partner", partner);
            try (NetObject back = account.get("Partner")) {
                assertEquals("Cy", back.get(String.class, "Owner"));
                assertEquals("Api.Account", back.typeName());
            }
            account.set("Partner", null);
            try (NetObject none = account.get("Partner")) {
                assertTrue(none.isNull());
            }
        }
    }

    @Test
    void staticMethodsAndPropertiesOfTheBaseLibraryAndOfALoadedAssembly() {
        NetType math = core().type("System.Math");
        assertEquals(7, (int) math.call(int.class, "Max", 3, 7));
        assertEquals(Math.sqrt(2), math.call(double.class, "Sqrt", 2.0));
        assertEquals(Long.MIN_VALUE, (long) math.call(long.class, "Min", Long.MIN_VALUE, 0L));
        Date before = new Date();
        Date now = core().type("System.DateTime").get(Date.class, "UtcNow");
        assertTrue(Math.abs(now.getTime() - before.getTime()) < 60_000, now::toString);
        assertEquals("a-b", core().type("System.String").call(String.class, "Concat", "a", "-", "b"));

        NetType account = assembly().type("Api.Account");
        String previous = account.get(String.class, "Bank");
        try {
            account.set("Bank", "Second");
            assertEquals("Second", account.get(String.class, "Bank"));
        } finally {
            account.set("Bank", previous);
        }
    }

    @Test
    void resultsStayHeldUntilClosedAndVoidDiscardsThem() {
        NetType string = core().type("System.String");
        long live = NetObject.liveCount();
        try (NetObject text = string.call("Concat", "ab", "cd")) {
            assertEquals(live + 1, NetObject.liveCount());
            assertEquals("abcd", text.as(String.class));
            assertEquals("System.String", text.typeName());
        }
        assertNull(overloads.call(void.class, "Pick", 1));
        assertNull(ApiFixture.values().call(Void.class, "Nothing"));
        try (NetObject nothing = ApiFixture.values().call("Nothing")) {
            assertTrue(nothing.isNull());
        }
        assertEquals(live, NetObject.liveCount());
    }

    /** What .NET refuses, and what a member raises, arrive as typed NetExceptions (the natives' console stays quiet). */
    @Test
    void aWholeNumberCallRepeatedOnOneThreadAnswersEachCallItsOwn() {
        // Each member called several times running (a plan is compiled after two calls),
        // its arguments changing, then the same names with other receivers and argument types.
        try (NetObject w = assembly().newInstance("Api.Whole"); NetObject twice = assembly().newInstance("Api.WholeTwice");
                NetObject other = assembly().newInstance("Api.Slow")) {
            int total = 0;
            for (int i = -2; i < 5; i++) assertEquals(i + 3, w.call(int.class, "Add", i, 3));
            assertEquals(10, twice.call(int.class, "Add", 2, 3)); // the same site on a subclass: its override
            for (int i = 0; i < 3; i++) assertEquals(10, twice.call(int.class, "Add", 2, 3));
            assertEquals(4, other.call(int.class, "Add", 1, 3)); // and on a class of its own
            assertEquals(5, w.call(int.class, "Add", 2, 3));
            assertEquals(5, w.call(Object.class, "Add", 2, 3)); // the natural value
            assertEquals(5, w.call(Integer.class, "Add", 2, 3));
            assertThrows(ClassCastException.class, () -> w.call(String.class, "Add", 2, 3));
            assertNull(w.call(void.class, "Add", 2, 3));
            for (int i = 0; i < 5; i++) assertEquals(3_000_000_000L * i, w.call(long.class, "Scale", 3_000_000_000L, i));
            assertEquals(12L, w.call(long.class, "Scale", 4, 3)); // an int for the long: widened, as C# does
            for (int i = 0; i < 5; i++) assertEquals(i % 2 == 0, w.call(boolean.class, "Even", i));
            for (int i = 0; i < 5; i++) assertEquals(i / 4.0, w.call(double.class, "Ratio", i, 4));
            for (int i = 1; i < 6; i++) {
                assertNull(w.call(void.class, "Accumulate", i));
                total += i;
            }
            for (int i = 0; i < 4; i++) assertEquals(total, w.get(int.class, "Total"));
            w.call("Accumulate", 1).close();
            assertEquals(total + 1, w.get(Object.class, "Total"));
            for (int i = 0; i < 4; i++) assertEquals(i, w.call(int.class, "NonNegative", i));
            NetException e = assertThrows(NetException.class, () -> w.call(int.class, "NonNegative", -1));
            assertEquals("System.ArgumentOutOfRangeException", e.getNetType());
            assertEquals(7, w.call(int.class, "NonNegative", 7));
        }
    }

    /**
     * Calls of ints, longs, doubles, booleans and strings repeated on one
     * thread: each answers as the first call of its kind does, whatever was
     * called before it.
     */
    @Test
    void aPlainValueCallRepeatedOnOneThreadAnswersEachCallItsOwn() {
        try (NetObject p = assembly().newInstance("Api.Plain")) {
            for (String b : new String[] {"b", "", "c", null, "d"}) assertEquals("a|" + b, p.call(String.class, "Join", "a", b));
            // Overloads: each argument type its own, before and after the others.
            Object[][] picks = {{"x", "string"}, {"y", "string"}, {"z", "string"}, {5, "int"}, {6, "int"}, {7, "int"},
                {5L, "object"}, {2.5, "object"}, {true, "object"}, {null, "string"}, {"w", "string"}, {8, "int"}};
            for (Object[] pick : picks) assertEquals(pick[1], p.call(String.class, "Pick", pick[0]), () -> "Pick(" + pick[0] + ")");
            // Texts in the frame, past it, past the thread's first buffer; others than Latin-1.
            for (String s : new String[] {"", "short", "x".repeat(129), "y".repeat(300), "z".repeat(20_000),
                    "\u00e9t\u00e9 \ud83d\ude00", "short"}) {
                assertEquals(s, p.call(String.class, "Echo", s));
            }
            for (int i = 0; i < 3; i++) assertEquals(Double.valueOf(1.25 + i), p.call(double.class, "Mean", 0.5 + i, 2.0 + i));
            assertEquals(Double.valueOf(-0.0), p.call(double.class, "Mean", -0.0, -0.0)); // the sign kept
            assertTrue(Double.isNaN(p.call(double.class, "Mean", Double.NaN, 1.0)));
            for (boolean v : new boolean[] {true, false, true, false}) assertEquals(!v, p.call(boolean.class, "Not", v));
            for (int i = 0; i < 3; i++) assertEquals(2, p.call(int.class, "Count", " ab ", true));
            assertEquals(4, p.call(int.class, "Count", " ab ", false));
            for (int i = 0; i < 3; i++) assertEquals("ok", p.call(String.class, "Checked", "ok"));
            NetException empty = assertThrows(NetException.class, () -> p.call(String.class, "Checked", ""));
            assertEquals("System.ArgumentException", empty.getNetType());
            for (int i = 0; i < 3; i++) assertEquals("plain", p.get(String.class, "Name"));
            for (int i = 0; i < 3; i++) {
                try (NetObject held = p.call("Join", "h", "k")) {
                    assertEquals("h|k", held.as(String.class));
                }
            }
            assertNull(p.call(void.class, "Join", "a", "b"));
            assertEquals("a|b", p.call(Object.class, "Join", "a", "b"));
        }
        NetType plain = assembly().type("Api.Plain");
        NetType too = assembly().type("Api.PlainToo");
        for (int i = 0; i < 4; i++) assertEquals(2 * i, plain.call(int.class, "Twice", i));
        for (int i = 0; i < 3; i++) assertEquals(3 * i, too.call(int.class, "Twice", i)); // the same name on another class
        assertEquals(8, plain.call(int.class, "Twice", 4));
        for (int i = 0; i < 3; i++) assertEquals("ABC", plain.call(String.class, "Upper", "abc"));
        int made = plain.get(int.class, "Made");
        plain.newInstance().close();
        for (int i = 0; i < 3; i++) assertEquals(made + 1, plain.get(int.class, "Made"));
        // New objects, each of its own constructor, and each its own object.
        Object[][] made2 = {{"n", 1, "n1"}, {"m", 2, "m2"}, {"k", 3, "k3"}, {null, 4, "4"}, {"j", 5L, "object"}, {"i", 6, "i6"}};
        for (Object[] m : made2) {
            NetObject[] two = new NetObject[2];
            for (int k = 0; k < 2; k++) two[k] = m[1] instanceof Long ? plain.newInstance(m[1]) : plain.newInstance(m[0], m[1]);
            assertEquals(m[2], two[0].get(String.class, "Name"));
            assertFalse(two[0].call(boolean.class, "Equals", two[1]));
            for (NetObject o : two) o.close();
        }
        assertEquals(made + 1 + 2 * made2.length, plain.get(int.class, "Made"));
        // A struct's own members, on the boxed value itself.
        try (NetObject date = core().type("System.DateTime").newInstance(2020, 1, 31)) {
            for (int i = 0; i < 4; i++) {
                assertEquals(2020, date.get(int.class, "Year"));
                assertEquals(637160256000000000L, date.get(long.class, "Ticks"));
                assertEquals("2020", date.call(String.class, "ToString", "yyyy"));
                try (NetObject later = date.call("AddYears", 1 + i % 2)) {
                    assertEquals(2021 + i % 2, later.get(int.class, "Year"));
                }
            }
        }
        NetException missing = assertThrows(NetException.class, () -> assembly().type("Api.NoSuchPlain").call(int.class, "Twice", 1));
        assertEquals("System.TypeLoadException", missing.getNetType());
    }

    @Test
    void netFailuresAreTypedNetExceptions() {
        NetException raised = thrown(() -> ApiFixture.values().call("Fail", "boom"));
        assertEquals("System.ApplicationException", raised.getNetType());
        assertEquals("boom", raised.getMessage());
        NetException missing = thrown(() -> account.call(int.class, "NoSuchMethod"));
        assertEquals("System.MissingMethodException", missing.getNetType());
        assertEquals("no public method NoSuchMethod() on Api.Account", missing.getMessage());
        NetException indexed = thrown(() -> account.get(String.class, "Item"));
        assertEquals("System.MissingMemberException", indexed.getNetType());
        assertEquals("no public property or field Item on Api.Account; of that name there is: indexed property",
                indexed.getMessage());
        NetException wrongType = thrown(() -> account.set("Count", "not a number"));
        assertEquals("System.InvalidCastException", wrongType.getNetType());
        assertEquals("no implicit conversion from System.String to System.Int32, the type of Count", wrongType.getMessage());
        NetException noClass = thrown(() -> assembly().newInstance("Api.NoSuchClass"));
        assertEquals("System.TypeLoadException", noClass.getNetType());
        assertEquals("no type Api.NoSuchClass in Api; load the assembly that defines it (NetAssembly.load, loadFile or "
                + "loadFolder)", noClass.getMessage());
        for (Executable load : List.<Executable>of(() -> NetAssembly.load("No.Such.Assembly, Version=1.0.0.0"),
                () -> NetAssembly.loadFile(Bridge.fixtureDir().resolve("Missing.dll")))) {
            NetException e = thrown(load);
            assertEquals("System.IO.FileNotFoundException", e.getNetType(), e::toString);
            assertTrue(e.isA("System.IO.IOException") && e.isA("System.Exception"), e.getNetBaseTypes()::toString);
        }
    }

    /**
     * The NetException a call raises, its held exception released at once:
     * the handles this class counts are its own.
     */
    private static NetException thrown(Executable call) {
        NetException e = assertThrows(NetException.class, call);
        e.getNetObject().close();
        return e;
    }
}
