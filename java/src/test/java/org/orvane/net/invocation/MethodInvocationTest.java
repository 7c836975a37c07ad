package org.orvane.net.invocation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.invocation.Fixture.NO_TYPES;
import static org.orvane.net.invocation.Fixture.NO_VALUES;
import static org.orvane.net.invocation.Fixture.assertCallFailure;
import static org.orvane.net.invocation.Fixture.firstLine;
import static org.orvane.net.testing.Bridge.BRIDGE;
import static org.orvane.net.testing.Bridge.wrap;

import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/** Method lookup and the calling sequence of the five call entry points. */
class MethodInvocationTest {
    private static final String INT = "java.lang.Integer";
    private static final String STR = "java.lang.String";

    private static org.orvane.net.Object shapes;

    @BeforeAll
    static void createShapes() {
        shapes = Fixture.create("Invocation.Shapes");
    }

    @AfterAll
    static void release() {
        Bridge.release(shapes.plongObj);
    }

    /**
     * The four entry points with typed arguments, each answering "type:text"
     * of the result: Shapes for the instance ones, the static class Statics
     * (same shapes) for the static ones.
     */
    enum Via {
        NATIVE {
            @Override
            String call(String method, Object[] values, String[] types) {
                return describeAndRelease(shapes.invokeNative(method, values, types));
            }
        },
        GENERIC {
            @Override
            String call(String method, Object[] values, String[] types) {
                return renderThrough(h -> shapes.invokeGenericNative(method, values, types, h));
            }
        },
        STATIC {
            @Override
            String call(String method, Object[] values, String[] types) {
                return describeAndRelease(org.orvane.net.Object.invokeStaticNative(Fixture.assembly(),
                        "Invocation.Statics", method, values, types));
            }
        },
        STATIC_GENERIC {
            @Override
            String call(String method, Object[] values, String[] types) {
                return renderThrough(h -> org.orvane.net.Object.invokeStaticGenericNative(Fixture.assembly(),
                        "Invocation.Statics", method, values, types, h));
            }
        };

        abstract String call(String method, Object[] values, String[] types);

        /** "type:text" of the object behind a result handle, which is then released. */
        static String describeAndRelease(long h) {
            try {
                return Fixture.describeHandle(h);
            } finally {
                Bridge.release(h);
            }
        }

        /** "type:text" that a call renders into a fresh holder. */
        static String renderThrough(java.util.function.Consumer<org.orvane.net.Object> call) {
            org.orvane.net.Object holder = Bridge.holder();
            try {
                call.accept(holder);
                return Bridge.holderType(holder) + ":" + Bridge.holderValue(holder);
            } finally {
                Bridge.release(holder.plongObj);
            }
        }
    }

    private static Object[] v(Object... values) {
        return values;
    }

    private static String[] t(String... types) {
        return types;
    }

    static Stream<Arguments> calls() {
        Stream<Arguments> cases = Stream.of(
                // Overloads on Int32 and String: the argument's run-time type chooses.
                Arguments.of("Pick", v("7"), t(INT), "System.String:Int32:7"),
                Arguments.of("Pick", v("7"), t(STR), "System.String:String:7"),
                // Empty arrays reach the parameterless overload through the lookup by types.
                Arguments.of("Overloaded", NO_VALUES, NO_TYPES, "System.String:none"),
                Arguments.of("Overloaded", v("x"), t(STR), "System.String:string"),
                Arguments.of("Twice", v("21"), t(INT), "System.Int32:42"),
                Arguments.of("Add", v("2", "40"), t(INT, INT), "System.Int32:42"));
        return cases.flatMap(c -> Stream.of(Via.values()).map(via -> Arguments.of(via, c.get()[0], c.get()[1],
                c.get()[2], c.get()[3])));
    }

    @ParameterizedTest(name = "{0} {1} {2} {3}")
    @MethodSource("calls")
    void theMethodIsChosenByTheArgumentsRunTimeTypes(Via via, String method, Object[] values, String[] types,
            String expected) {
        assertEquals(expected, via.call(method, values, types));
    }

    static Stream<Arguments> failures() {
        Stream<Arguments> cases = Stream.of(
                // Found by name after the lookup by types found nothing, then refused by the arity check.
                Arguments.of("Twice", v("1", "2"), t(INT, INT), "System.InvalidOperationException: "
                        + "arguments list for call: Twice doesn't provide correct number of parameters"),
                Arguments.of("Add", v("1"), t(INT), "System.InvalidOperationException: "
                        + "arguments list for call: Add doesn't provide correct number of parameters"),
                // A null argument has no run-time type: the lookup fails, whatever the method accepts.
                Arguments.of("Pick", v("[NULL]"), t(INT), "System.NullReferenceException: "),
                Arguments.of("Pick", v("[NULL]"), t(STR), "System.NullReferenceException: "),
                Arguments.of("Twice", v("[NULL]"), t(INT), "System.NullReferenceException: "),
                // No method of that name: the null method fails the next step.
                Arguments.of("Missing", v("1"), t(INT), "System.NullReferenceException: "),
                // Nothing fits Double; the name alone is overloaded.
                Arguments.of("Overloaded", v("1.5"), t("java.lang.Double"),
                        "System.Reflection.AmbiguousMatchException: "),
                // Decoding is part of the guarded work.
                Arguments.of("Twice", v("x"), t(INT), "System.FormatException: "),
                // An error of the called method, as the runtime reports it.
                Arguments.of("Fail", v("boom"), t(STR), "System.Reflection.TargetInvocationException: "));
        return cases.flatMap(c -> Stream.of(Via.values()).map(via -> Arguments.of(via, c.get()[0], c.get()[1],
                c.get()[2], c.get()[3])));
    }

    @ParameterizedTest(name = "{0} {1} {2} {3}")
    @MethodSource("failures")
    void failuresInTheGuardedWorkAreComposedWithTheMethodName(Via via, String method, Object[] values,
            String[] types, String errorStart) {
        String fullText = assertCallFailure(method, errorStart, () -> via.call(method, values, types));
        if (errorStart.contains("arguments list for call")) {
            // The library's own message, character for character, then the stack trace.
            assertEquals(errorStart, firstLine(fullText));
        }
        if (method.equals("Fail")) {
            assertTrue(fullText.contains("System.ApplicationException: boom"), fullText);
        }
    }

    @Test
    void aNullResultIsWrappedInANonZeroHandleHoldingNull() {
        long[] handles = {
            shapes.invokeNative("ReturnsNull", NO_VALUES, NO_TYPES),
            org.orvane.net.Object.invokeStaticNative(Fixture.assembly(), "Invocation.Statics", "ReturnsNull", NO_VALUES,
                    NO_TYPES),
        };
        try {
            for (long h : handles) {
                assertNotEquals(0L, h);
                assertEquals("null", Fixture.describeHandle(h));
            }
        } finally {
            Bridge.release(handles);
        }
    }

    @Test
    void aClassThatTheAssemblyLacksFailsTheLookupInsideTheGuard() {
        org.orvane.net.Object holder = Bridge.holder();
        assertCallFailure("Twice", "System.NullReferenceException: ", () -> org.orvane.net.Object.invokeStaticNative(
                Fixture.assembly(), "Invocation.NoSuchClass", "Twice", v("1"), t(INT)));
        assertCallFailure("Twice", "System.NullReferenceException: ",
                () -> org.orvane.net.Object.invokeStaticGenericNative(Fixture.assembly(), "Invocation.NoSuchClass",
                        "Twice", v("1"), t(INT), holder));
        Bridge.release(holder.plongObj);
    }

    @Test
    void aTargetWhoseHandleHoldsNullFailsInsideTheGuard() {
        long nothing = shapes.invokeNative("ReturnsNull", NO_VALUES, NO_TYPES);
        org.orvane.net.Object target = wrap(nothing);
        org.orvane.net.Object holder = Bridge.holder();
        try {
            assertCallFailure("GetType", "System.NullReferenceException: ",
                    () -> target.invokeNative("GetType", NO_VALUES, NO_TYPES));
            assertCallFailure("GetType", "System.NullReferenceException: ",
                    () -> target.invokeGenericNative("GetType", NO_VALUES, NO_TYPES, holder));
            assertCallFailure("ToString", "System.NullReferenceException: ", () -> target.invokeForString("ToString"));
        } finally {
            Bridge.release(nothing, holder.plongObj);
        }
    }

    @ParameterizedTest(name = "{0} -> {1}")
    @CsvSource(delimiter = '|', nullValues = "(null)", value = {
        "Plain      | plain text",
        "NullString | (null)",
        "ToString   | Invocation.Shapes",
    })
    void invokeForStringReturnsTheStringResult(String method, String expected) {
        assertEquals(expected, shapes.invokeForString(method));
    }

    @ParameterizedTest(name = "{0} fails with {1}")
    @CsvSource(delimiter = '|', value = {
        // Not a string: the cast fails.
        "FortyTwo   | System.InvalidCastException: ",
        // By name only: every overloaded name is ambiguous, parameterless overload or not.
        "Overloaded | System.Reflection.AmbiguousMatchException: ",
        // Called without arguments: the runtime refuses a method that needs some.
        "Twice      | System.Reflection.TargetParameterCountException: ",
        "Missing    | System.NullReferenceException: ",
    })
    void invokeForStringFailuresAreComposedWithTheMethodName(String method, String errorStart) {
        assertCallFailure(method, errorStart, () -> shapes.invokeForString(method));
    }

    static Stream<Arguments> preparationFailures() {
        org.orvane.net.Object asm = Fixture.assembly();
        String cls = "Invocation.Statics";
        return Stream.of(
                Arguments.of("invokeGenericNative, holder is a string",
                        (Executable) () -> withString(s -> shapes.invokeGenericNative("Touch", NO_VALUES, NO_TYPES, s))),
                Arguments.of("invokeGenericNative, holder has handle zero",
                        (Executable) () -> shapes.invokeGenericNative("Touch", NO_VALUES, NO_TYPES, BRIDGE)),
                Arguments.of("invokeStaticGenericNative, holder is a string",
                        (Executable) () -> withString(s -> org.orvane.net.Object.invokeStaticGenericNative(asm, cls,
                                "Touch", NO_VALUES, NO_TYPES, s))),
                Arguments.of("invokeStaticNative, assembly is a string",
                        (Executable) () -> withString(s -> org.orvane.net.Object.invokeStaticNative(s, cls, "Touch",
                                NO_VALUES, NO_TYPES))),
                Arguments.of("invokeStaticGenericNative, assembly is a holder",
                        (Executable) () -> {
                            org.orvane.net.Object holder = Bridge.holder();
                            try {
                                org.orvane.net.Object.invokeStaticGenericNative(holder, cls, "Touch", NO_VALUES,
                                        NO_TYPES, holder);
                            } finally {
                                Bridge.release(holder.plongObj);
                            }
                        }));
    }

    private interface WithWrapper {
        void run(org.orvane.net.Object wrapper);
    }

    private static void withString(WithWrapper body) {
        long s = BRIDGE.nativeString("not a holder");
        try {
            body.run(wrap(s));
        } finally {
            Bridge.release(s);
        }
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("preparationFailures")
    void aHolderOrAssemblyOfAnotherKindFailsBeforeTheGuardUnwrapped(String name, Executable call) {
        int before = Fixture.touchCount();
        NetException e = assertThrows(NetException.class, call);
        assertEquals("System.InvalidCastException", e.getNetType(), e::getMessage);
        assertFalse(e.getMessage().startsWith("Failure during call: "), e.getMessage());
        assertEquals(before, Fixture.touchCount(), "the method must not have run");
    }

    @Test
    void aHolderOrAssemblyWhoseHandleHoldsNullPassesTheCheck() {
        long nothing = shapes.invokeNative("ReturnsNull", NO_VALUES, NO_TYPES);
        org.orvane.net.Object nullHolder = wrap(nothing);
        try {
            int before = Fixture.touchCount();
            // A void method never touches the holder.
            shapes.invokeGenericNative("Touch", NO_VALUES, NO_TYPES, nullHolder);
            org.orvane.net.Object.invokeStaticGenericNative(Fixture.assembly(), "Invocation.Statics", "Touch",
                    NO_VALUES, NO_TYPES, nullHolder);
            assertEquals(before + 2, Fixture.touchCount());
            // Rendering into it fails inside the guard.
            assertCallFailure("FortyTwo", "System.NullReferenceException: ",
                    () -> shapes.invokeGenericNative("FortyTwo", NO_VALUES, NO_TYPES, nullHolder));
            // A null assembly passes its check; the class lookup then fails inside the guard.
            assertCallFailure("Touch", "System.NullReferenceException: ",
                    () -> org.orvane.net.Object.invokeStaticNative(nullHolder, "Invocation.Statics", "Touch",
                            NO_VALUES, NO_TYPES));
        } finally {
            Bridge.release(nothing);
        }
    }

    @Test
    void javaNullsAreRefusedBeforeAnyWork() {
        org.orvane.net.Object asm = Fixture.assembly();
        String cls = "Invocation.Statics";
        Executable[] calls = {
            () -> shapes.invokeForString(null),
            () -> shapes.invokeNative(null, NO_VALUES, NO_TYPES),
            () -> shapes.invokeNative("Twice", null, t(INT)),
            () -> shapes.invokeNative("Twice", v("1"), null),
            () -> shapes.invokeNative("Twice", v((Object) null), t(INT)),
            () -> shapes.invokeNative("Twice", v("1"), t((String) null)),
            () -> shapes.invokeGenericNative("Touch", NO_VALUES, NO_TYPES, null),
            () -> org.orvane.net.Object.invokeStaticNative(null, cls, "Touch", NO_VALUES, NO_TYPES),
            () -> org.orvane.net.Object.invokeStaticNative(asm, null, "Touch", NO_VALUES, NO_TYPES),
            () -> org.orvane.net.Object.invokeStaticGenericNative(asm, cls, "Touch", NO_VALUES, NO_TYPES, null),
        };
        int before = Fixture.touchCount();
        for (Executable call : calls) assertThrows(NullPointerException.class, call);
        assertEquals(before, Fixture.touchCount());
    }
}
