package org.orvane.net.invocation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.invocation.Fixture.WRAPPER;
import static org.orvane.net.testing.Bridge.BRIDGE;

import java.util.ArrayList;
import java.util.List;
import java.util.function.Supplier;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.RuntimeText;

/**
 * Calls repeated past the point where the bridge remembers the member they
 * found and compiles a call of it: every answer, and every failure, is the
 * one the first call gave. Also the texts of whole numbers, which have a
 * quicker reading of their own.
 */
class RememberedCallsTest {
    static final int TIMES = 6; // remembered from the first call, compiled from the third
    static final String INT = "java.lang.Integer";
    static final String LONG = "java.lang.Long";

    private static org.orvane.net.Object repeated;
    private static org.orvane.net.Object shapes;
    private static org.orvane.net.Object holder;
    private String previousCulture;

    @BeforeAll
    static void setUp() {
        repeated = Fixture.create("Invocation.Repeated");
        shapes = Fixture.create("Invocation.Shapes");
        holder = Bridge.holder();
    }

    @AfterAll
    static void release() {
        Bridge.release(repeated.plongObj, shapes.plongObj, holder.plongObj);
    }

    @BeforeEach
    void fixCulture() {
        previousCulture = Fixture.setCulture("en-US");
    }

    @AfterEach
    void restoreCulture() {
        Fixture.setCulture(previousCulture);
    }

    /** TIMES answers of a call, each "type:value" of the rendered result or "failure: first line". */
    private static List<String> answers(Supplier<String> call) {
        List<String> out = new ArrayList<>();
        for (int i = 0; i < TIMES; i++) {
            try {
                out.add(call.get());
            } catch (NetException e) {
                out.add("failure: " + Fixture.firstLine(e.getMessage()));
            }
        }
        return out;
    }

    private static String rendered(org.orvane.net.Object target, String method, Object[] values, String[] types) {
        target.invokeGenericNative(method, values, types, holder);
        return Bridge.holderType(holder) + ":" + Bridge.holderValue(holder);
    }

    private static void assertAlways(String expected, Supplier<String> call) {
        for (String answer : answers(call)) assertEquals(expected, answer);
    }

    @Test
    void callsAnswerAlikeEveryTime() {
        // Exact parameter types: compiled.
        assertAlways("System.Int32:42", () -> rendered(shapes, "Add", new Object[] {"2", "40"}, new String[] {INT, INT}));
        assertAlways("System.Int64:-80000000000",
                () -> rendered(shapes, "Mix", new Object[] {"-2", "40000000000"}, new String[] {INT, LONG}));
        // An Int32 for a long parameter: the binder widens it on every call.
        assertAlways("System.Int64:42", () -> rendered(repeated, "Widen", new Object[] {"21"}, new String[] {INT}));
        // A void method leaves the holder alone.
        shapes.invokeGenericNative("Add", new Object[] {"1", "1"}, new String[] {INT, INT}, holder);
        assertAlways("System.Int32:2", () -> rendered(shapes, "Nothing", new Object[0], new String[0]));
    }

    @Test
    void theArgumentsRunTimeTypesChooseTheMemberEachTime() {
        long text = BRIDGE.nativeString("seven");
        long number = shapes.invokeNative("Twice", new Object[] {"3"}, new String[] {INT});
        try {
            for (int i = 0; i < TIMES; i++) {
                assertEquals("System.String:String:seven",
                        rendered(shapes, "Pick", new Object[] {Bridge.wrap(text)}, new String[] {WRAPPER}));
                assertEquals("System.String:Int32:6",
                        rendered(shapes, "Pick", new Object[] {Bridge.wrap(number)}, new String[] {WRAPPER}));
            }
        } finally {
            Bridge.release(text, number);
        }
    }

    @Test
    void theTargetsTypeAndTheClassNameChooseTheMemberEachTime() {
        for (int i = 0; i < TIMES; i++) {
            // The same name and argument types on two types, call after call.
            assertEquals("System.String:Shapes", rendered(shapes, "Which", new Object[0], new String[0]));
            assertEquals("System.String:Repeated", rendered(repeated, "Which", new Object[0], new String[0]));
            shapes.accessGenericNativeProperty("Kind", holder);
            assertEquals("shapes", Bridge.holderValue(holder));
            repeated.accessGenericNativeProperty("Kind", holder);
            assertEquals("repeated", Bridge.holderValue(holder));
            // Two classes of one assembly created in turn.
            for (String cls : new String[] {"Invocation.Shapes", "Invocation.Repeated"}) {
                long made = BRIDGE.createInstanceLib(cls, Fixture.assembly(), new Object[0], new String[0]);
                try {
                    assertEquals("System.String:" + cls.substring("Invocation.".length()),
                            rendered(Bridge.wrap(made), "Which", new Object[0], new String[0]));
                } finally {
                    Bridge.release(made);
                }
            }
        }
    }

    @Test
    void failuresAreTheSameEveryTime() {
        List<String> failed = answers(() -> rendered(repeated, "Fail", new Object[] {"boom"}, new String[] {"java.lang.String"}));
        // The first line: Mono names the inner exception on it, CoreCLR on a line of its own.
        assertTrue(failed.get(0).startsWith("failure: Failure during call: Fail error: "
                + "System.Reflection.TargetInvocationException: Exception has been thrown by the target of an invocation."
                + RuntimeText.pick(" ---> System.ApplicationException: boom", "")), failed.get(0));
        for (String f : failed) assertEquals(failed.get(0), f);
        List<String> divided = answers(() -> rendered(shapes, "Divide", new Object[] {"1", "0"}, new String[] {INT, INT}));
        assertTrue(divided.get(0).startsWith("failure: Failure during call: Divide error: "
                + "System.Reflection.TargetInvocationException: Exception has been thrown by the target of an invocation."
                + RuntimeText.pick(" ---> System.DivideByZeroException: ", "")), divided.get(0));
        for (String f : divided) assertEquals(divided.get(0), f);
        // Not found, never remembered: asked again and failed again.
        assertAlways("failure: Failure during call: Missing error: System.NullReferenceException: "
                + RuntimeText.nullReference(),
                () -> rendered(shapes, "Missing", new Object[0], new String[0]));
        // A constructor that raises.
        List<String> refused = answers(() -> create(new Object[] {"true"}, new String[] {"java.lang.Boolean"}));
        assertTrue(refused.get(0).startsWith("failure: Failure Loading library: System.Reflection.TargetInvocationException:"),
                refused.get(0));
        for (String f : refused) assertEquals(refused.get(0), f);
    }

    @Test
    void invokeForStringAnswersAlikeEveryTime() {
        // Four names on two types in turn: more than the two sites a thread keeps.
        for (int i = 0; i < TIMES; i++) {
            assertEquals("plain text", shapes.invokeForString("Plain"));
            assertEquals("Shapes", shapes.invokeForString("Which"));
            assertEquals("Repeated", repeated.invokeForString("Which"));
            assertNull(shapes.invokeForString("NullString"));
            assertEquals("static", repeated.invokeForString("Shared"));
        }
        Object[][] failures = {
            {repeated, "Refuse", "System.Reflection.TargetInvocationException: "},
            {shapes, "FortyTwo", "System.InvalidCastException: "},
            {shapes, "Overloaded", "System.Reflection.AmbiguousMatchException: "},
            {shapes, "Twice", "System.Reflection.TargetParameterCountException: "},
            {shapes, "Missing", "System.NullReferenceException: "},
        };
        for (Object[] c : failures) {
            org.orvane.net.Object target = (org.orvane.net.Object) c[0];
            String method = (String) c[1];
            List<String> failed = answers(() -> target.invokeForString(method));
            assertTrue(failed.get(0).startsWith("failure: Failure during call: " + method + " error: " + c[2]),
                    failed.get(0));
            for (String f : failed) assertEquals(failed.get(0), f);
        }
    }

    private static String renderedStatic(String cls, String method, Object[] values, String[] types) {
        org.orvane.net.Object.invokeStaticGenericNative(Fixture.assembly(), cls, method, values, types, holder);
        return Bridge.holderType(holder) + ":" + Bridge.holderValue(holder);
    }

    @Test
    void staticCallsAnswerAlikeEveryTime() {
        String statics = "Invocation.Statics";
        for (int i = 0; i < TIMES; i++) {
            assertEquals("System.Int32:42", renderedStatic(statics, "Add", new Object[] {"2", "40"}, new String[] {INT, INT}));
            assertEquals("System.String:Int32:3", renderedStatic(statics, "Pick", new Object[] {"3"}, new String[] {INT}));
            assertEquals("System.String:String:x",
                    renderedStatic(statics, "Pick", new Object[] {"x"}, new String[] {"java.lang.String"}));
            long twice = org.orvane.net.Object.invokeStaticNative(Fixture.assembly(), statics, "Twice",
                    new Object[] {"21"}, new String[] {INT});
            try {
                assertEquals("System.Int32:42", Fixture.describeHandle(twice));
            } finally {
                Bridge.release(twice);
            }
        }
        // An instance method called without a target, also once its instance
        // calls are compiled (Widen with a long: the whole-number invoker).
        assertAlways("System.Int64:42", () -> rendered(repeated, "Widen", new Object[] {"21"}, new String[] {LONG}));
        assertAlways("System.String:Repeated", () -> rendered(repeated, "Which", new Object[0], new String[0]));
        for (Object[] c : new Object[][] {{"Widen", new Object[] {"21"}, new String[] {LONG}},
                                          {"Which", new Object[0], new String[0]}}) {
            String method = (String) c[0];
            List<String> failed = answers(() -> renderedStatic("Invocation.Repeated", method, (Object[]) c[1], (String[]) c[2]));
            assertTrue(failed.get(0).startsWith("failure: Failure during call: " + method
                    + " error: System.Reflection.TargetException: "), failed.get(0));
            for (String f : failed) assertEquals(failed.get(0), f);
        }
        // No such class, and no assembly: asked afresh and failed alike every time.
        List<String> missing = answers(() -> renderedStatic("Invocation.NoSuchClass", "Add", new Object[] {"2", "40"},
                new String[] {INT, INT}));
        assertTrue(missing.get(0).startsWith("failure: Failure during call: Add error: System.NullReferenceException: "),
                missing.get(0));
        for (String f : missing) assertEquals(missing.get(0), f);
        List<String> notAssembly = answers(() -> Fixture.describeHandle(org.orvane.net.Object.invokeStaticNative(
                shapes, statics, "Add", new Object[] {"2", "40"}, new String[] {INT, INT})));
        // The runtime's cast refuses it, before the call's own errors.
        assertTrue(notAssembly.get(0).startsWith("failure: ") && notAssembly.get(0).contains("cast"), notAssembly.get(0));
        for (String f : notAssembly) assertEquals(notAssembly.get(0), f);
    }

    private static String create(Object[] values, String[] types) {
        long h = BRIDGE.createInstanceLib("Invocation.Repeated", Fixture.assembly(), values, types);
        try {
            org.orvane.net.Object made = Bridge.wrap(h);
            made.accessGenericNativeProperty("Seed", holder);
            String seed = Bridge.holderValue(holder);
            long label = made.accessNativeProperty("Label", "");
            try {
                return seed + "/" + Fixture.describeHandle(label);
            } finally {
                Bridge.release(label);
            }
        } finally {
            Bridge.release(h);
        }
    }

    @Test
    void constructorsAreChosenAlikeEveryTime() {
        assertAlways("21/null", () -> create(new Object[] {"21"}, new String[] {INT})); // widened to long
        assertAlways("0/System.String:x", () -> create(new Object[] {"x"}, new String[] {"java.lang.String"}));
        assertAlways("0/null", () -> create(new Object[0], new String[0]));
        // A null has no run-time type: the runtime's binder answers every time (Mono finds it ambiguous here).
        List<String> withNull = answers(() -> create(new Object[] {"[NULL]"}, new String[] {"java.lang.String"}));
        for (String a : withNull) assertEquals(withNull.get(0), a);
    }

    @Test
    void membersOfAHeldValueTypeChangeThatValue() {
        long counter = 0;
        try {
            counter = org.orvane.net.Object.invokeStaticNative(Fixture.assembly(), "Invocation.Repeated", "MakeCounter",
                    new Object[0], new String[0]);
            org.orvane.net.Object c = Bridge.wrap(counter);
            for (int i = 1; i <= TIMES; i++) assertEquals("System.Int32:" + i, rendered(c, "Next", new Object[0], new String[0]));
            for (int i = TIMES + 1; i <= 2 * TIMES; i++) {
                c.accessGenericNativeProperty("Peek", holder);
                assertEquals(String.valueOf(i), Bridge.holderValue(holder));
            }
        } finally {
            Bridge.release(counter);
        }
    }

    @Test
    void wholeNumbersReadAsTheRuntimeReadsThem() {
        String[][] cases = {
            {INT, "0", "System.Int32:0"}, {INT, "-0", "System.Int32:0"}, {INT, "0012", "System.Int32:12"},
            {INT, "+5", "System.Int32:5"}, {INT, " 7 ", "System.Int32:7"}, {INT, "999999999", "System.Int32:999999999"},
            {INT, "2147483647", "System.Int32:2147483647"}, {INT, "-2147483648", "System.Int32:-2147483648"},
            {INT, "2147483648", "System.OverflowException"}, {INT, "1e3", "System.FormatException"},
            {INT, "", "System.FormatException"}, {INT, "-", "System.FormatException"},
            {INT, "\u0661\u0662", "System.FormatException"}, {INT, "\u22125", "System.FormatException"},
            {LONG, "-999999999999999999", "System.Int64:-999999999999999999"},
            {LONG, "9223372036854775807", "System.Int64:9223372036854775807"},
            {LONG, "9223372036854775808", "System.OverflowException"},
        };
        for (String[] c : cases) {
            for (int i = 0; i < 3; i++) {
                String got;
                try {
                    got = rendered(shapes, "Describe", new Object[] {c[1]}, new String[] {c[0]});
                    got = got.substring(got.indexOf(':') + 1); // Describe's own "type:text"
                } catch (NetException e) {
                    String m = e.getMessage();
                    got = m.substring("Failure during call: Describe error: ".length(), m.indexOf(':', 40));
                }
                assertEquals(c[2], got, c[0] + " \"" + c[1] + "\"");
            }
        }
    }

    @Test
    void theCultureIsReadOnEveryCall() {
        Object[] minusFive = {"-5"};
        String[] types = {INT};
        for (int i = 0; i < 3; i++) {
            assertEquals("System.Int32:-10", rendered(shapes, "Twice", minusFive, types));
            String before = Fixture.callStatic("Invocation.Locale", "SetNegativeSign", new Object[] {"~"},
                    new String[] {"java.lang.String"});
            try {
                NetException e = assertThrows(NetException.class, () -> rendered(shapes, "Twice", minusFive, types));
                assertTrue(e.getMessage().startsWith("Failure during call: Twice error: System.FormatException"),
                        e.getMessage());
                // Read with the culture's sign, and written with it too.
                assertEquals("System.Int32:~10", rendered(shapes, "Twice", new Object[] {"~5"}, types));
            } finally {
                Fixture.setCulture(before);
            }
        }
    }

    @Test
    void aCultureSeenBeforeIsStillReadAfresh() {
        // Cultures one after the other, each read-only or not, and the minus
        // sign each call finds; "changed" edits the current culture in place.
        String[][] steps = {
            {"read-only", "-", "-5"}, {"read-only", "~", "~5"}, {"read-only", "-", "-5"},
            {"writable", "-", "-5"}, {"changed", "~", "~5"}, {"changed", "-", "-5"},
        };
        String[] types = {INT};
        String before = null;
        try {
            for (String[] step : steps) {
                String sign = step[1];
                if (step[0].equals("changed")) {
                    Fixture.callStatic("Invocation.Locale", "ChangeNegativeSign", new Object[] {sign},
                            new String[] {"java.lang.String"});
                } else {
                    String previous = Fixture.callStatic("Invocation.Locale", "SetSignedCulture",
                            new Object[] {"en-US", sign, String.valueOf(step[0].equals("read-only"))},
                            new String[] {"java.lang.String", "java.lang.String", "java.lang.Boolean"});
                    if (before == null) before = previous;
                }
                String other = sign.equals("-") ? "~5" : "-5";
                for (int i = 0; i < 3; i++) {
                    String what = String.join(" ", step);
                    assertEquals("System.Int32:" + sign + "10", rendered(shapes, "Twice", new Object[] {step[2]}, types),
                            what);
                    NetException e = assertThrows(NetException.class,
                            () -> rendered(shapes, "Twice", new Object[] {other}, types), what);
                    assertTrue(e.getMessage().startsWith("Failure during call: Twice error: System.FormatException"),
                            what + ": " + e.getMessage());
                }
            }
        } finally {
            if (before != null) Fixture.setCulture(before);
        }
    }
}
