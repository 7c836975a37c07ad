package org.orvane.net.creation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/**
 * Reading and writing properties: the targetType choice, the fallback by the
 * value's run-time type, the index test, null values, and the failure messages.
 */
class PropertyAccessTest {
    private static org.orvane.net.Object assembly;
    private org.orvane.net.Object bag;
    private org.orvane.net.Object shape;

    @BeforeAll
    static void load() {
        assembly = Bridge.loadFixture("Creation");
    }

    @AfterAll
    static void unload() {
        Bridge.release(assembly.plongObj);
    }

    @BeforeEach
    void objects() {
        bag = Net.create(assembly, "Creation.Bag");
        bag.mutateNativeProperty("Name", "bag", "java.lang.String");
        // Shape hides BaseShape's Int32 Size (5) with a String Size ("five").
        shape = Net.create(assembly, "Creation.Shape");
    }

    @AfterEach
    void release() {
        Bridge.release(bag.plongObj, shape.plongObj);
    }

    private org.orvane.net.Object target(String which) {
        return which.equals("bag") ? bag : shape;
    }

    @ParameterizedTest(name = "{0}.{1} as ''{2}''")
    @CsvSource({
        "bag,   Name, '',            System.String|bag",
        "bag,   Name, System.String, System.String|bag",
        "bag,   Count, '',           System.Int32|0",
        "shape, Size, System.Int32,  System.Int32|5",
        "shape, Size, System.String, System.String|five",
        "shape, BaseSize, '',        System.Int32|5",
    })
    void accessNativePropertyGivesAHandleToTheValue(String which, String property, String targetType,
            String expected) {
        long h = target(which).accessNativeProperty(property, targetType);
        try {
            assertEquals(expected, Net.value(h));
        } finally {
            Bridge.release(h);
        }
    }

    @Test
    void writesDecodeTheValueAndSetTheProperty() {
        bag.mutateNativeProperty("Count", "7", "java.lang.Integer");
        assertEquals("System.Int32|7", Net.property(bag, "Count"));

        bag.mutateNativeProperty("Name", "renamed", "java.lang.String");
        assertEquals("System.String|renamed", Net.property(bag, "Name"));
        bag.mutateNativeProperty("Name", "[NULL]", "java.lang.String");
        assertEquals("System.Boolean|True", Net.property(bag, "NameIsNull"));

        long text = Bridge.BRIDGE.nativeString("held");
        bag.mutateNativeProperty("Name", Bridge.wrap(text), "org.orvane.net.Object");
        assertEquals("System.String|held", Net.property(bag, "Name"));
        Bridge.release(text);
    }

    /** A write and the read after it, six times: past the point where writes are remembered and compiled. */
    private static List<String> writes(org.orvane.net.Object target, String property, String value, String type) {
        List<String> answers = new ArrayList<>();
        for (int i = 0; i < 6; i++) {
            try {
                target.mutateNativeProperty(property, value, type);
                answers.add(Net.property(target, property));
            } catch (NetException e) {
                answers.add("failure: " + e.getMessage().lines().findFirst().orElse(""));
            }
        }
        return answers;
    }

    private static void assertWritesAlike(org.orvane.net.Object target, String property, String value, String type,
            String expectedStart) {
        List<String> answers = writes(target, property, value, type);
        assertTrue(answers.get(0).startsWith(expectedStart), answers.get(0));
        for (String a : answers) assertEquals(answers.get(0), a, property + " = " + value);
    }

    @Test
    void writesAreAlikeEveryTime() {
        // Values of the property's own type, with other properties written in between.
        for (int i = 0; i < 6; i++) {
            bag.mutateNativeProperty("Count", Integer.toString(i), "java.lang.Integer");
            bag.mutateNativeProperty("Name", "n" + i, "java.lang.String");
            assertEquals("System.Int32|" + i, Net.property(bag, "Count"));
            assertEquals("System.String|n" + i, Net.property(bag, "Name"));
        }
        assertWritesAlike(bag, "Hidden", "40000000000", "java.lang.Long", "System.Int64|40000000000");
        // Reflection widens an Int32 into a long property, and refuses a long for an int one, every time.
        assertWritesAlike(bag, "Hidden", "7", "java.lang.Integer", "System.Int64|7");
        assertWritesAlike(bag, "Count", "7", "java.lang.Long",
                "failure: Failure mutating property: Count ERROR: System.ArgumentException: ");
        // An object property takes a string as it is, then a number.
        assertWritesAlike(bag, "Anything", "text", "java.lang.String", "System.String|text");
        assertWritesAlike(bag, "Anything", "3", "java.lang.Integer", "System.Int32|3");
        assertWritesAlike(bag, "Shared", "static", "java.lang.String", "System.String|static");
        // A setter that raises, wrapped as reflection wraps it.
        assertWritesAlike(bag, "Refusing", "1", "java.lang.Integer",
                "failure: Failure mutating property: Refusing ERROR: System.Reflection.TargetInvocationException: ");
        // The ambiguous name, by the value's type, in turn.
        for (int i = 0; i < 6; i++) {
            shape.mutateNativeProperty("Size", Integer.toString(i), "java.lang.Integer");
            shape.mutateNativeProperty("Size", "s" + i, "java.lang.String");
            assertEquals("System.Int32|" + i, Net.property(shape, "BaseSize"));
            assertEquals("System.String|s" + i, value(shape, "Size", "System.String"));
        }
    }

    @Test
    void anAmbiguousNameIsWrittenThroughThePropertyOfTheValuesType() {
        shape.mutateNativeProperty("Size", "7", "java.lang.Integer");
        assertEquals("System.Int32|7", Net.property(shape, "BaseSize"));
        assertEquals("System.String|five", value(shape, "Size", "System.String"));

        shape.mutateNativeProperty("Size", "seven", "java.lang.String");
        assertEquals("System.String|seven", value(shape, "Size", "System.String"));
        assertEquals("System.Int32|7", value(shape, "Size", "System.Int32"));
    }

    @Test
    void aNullValueIsAHandleHoldingNullButCannotBeRendered() {
        long h = bag.accessNativeProperty("Nothing", "");
        assertNotEquals(0, h);
        // Written back as a held object, it sets Name to null.
        bag.mutateNativeProperty("Name", Bridge.wrap(h), "org.orvane.net.Object");
        assertEquals("System.Boolean|True", Net.property(bag, "NameIsNull"));
        Bridge.release(h);

        org.orvane.net.Object holder = Bridge.holder();
        bag.accessGenericNativeProperty("Count", holder);
        NetException e = assertThrows(NetException.class, () -> bag.accessGenericNativeProperty("Nothing", holder));
        assertEquals("Failure retrieving property: Nothing", e.getMessage());
        // Nothing was written: the holder keeps the previous rendering.
        assertEquals("System.Int32", Bridge.holderType(holder));
        assertEquals("0", Bridge.holderValue(holder));
        Bridge.release(holder.plongObj);
    }

    @Test
    void aHolderOfAnotherKindFailsBeforeTheGuardWithTheCastError() {
        long text = Bridge.BRIDGE.nativeString("not a holder");
        NetException e = assertThrows(NetException.class,
                () -> bag.accessGenericNativeProperty("Name", Bridge.wrap(text)));
        assertEquals("System.InvalidCastException", e.getNetType());
        assertFalse(e.getMessage().startsWith("Failure"), e::getMessage);
        Bridge.release(text);
    }

    private static String value(org.orvane.net.Object target, String property, String targetType) {
        long h = target.accessNativeProperty(property, targetType);
        try {
            return Net.value(h);
        } finally {
            Bridge.release(h);
        }
    }

    @FunctionalInterface
    interface Call {
        void run(org.orvane.net.Object target, org.orvane.net.Object holder);
    }

    private static final String INDEXED =
            "System.InvalidOperationException: Indexed property supplied Item this method doesn't support indexed"
                    + " properties";

    /** Each failing use: its target, the call, and the expected start of the message (or the whole message). */
    static Stream<Arguments> failures() {
        return Stream.of(
                // The index test.
                failure("indexed, read as a handle", "bag", (t, h) -> t.accessNativeProperty("Item", ""),
                        "Failure retrieving property: Item ERROR: " + INDEXED, false),
                failure("indexed, written", "bag", (t, h) -> t.mutateNativeProperty("Item", "1", "java.lang.Integer"),
                        "Failure mutating property: Item ERROR: " + INDEXED, false),
                failure("indexed, rendered", "bag", (t, h) -> t.accessGenericNativeProperty("Item", h),
                        "Failure retrieving property: Item", true),
                // Two properties of one name.
                failure("ambiguous, read as a handle", "shape", (t, h) -> t.accessNativeProperty("Size", ""),
                        "Failure retrieving property: Size ERROR: System.Reflection.AmbiguousMatchException", false),
                failure("ambiguous, rendered", "shape", (t, h) -> t.accessGenericNativeProperty("Size", h),
                        "Failure retrieving property: Size", true),
                failure("ambiguous, written with null", "shape",
                        (t, h) -> t.mutateNativeProperty("Size", "[NULL]", "java.lang.String"),
                        "Failure mutating property: Size ERROR: System.NullReferenceException", false),
                failure("ambiguous, written with a value of neither type", "shape",
                        (t, h) -> t.mutateNativeProperty("Size", "1.5", "java.lang.Double"),
                        "Failure mutating property: Size ERROR: System.NullReferenceException", false),
                // No such property, or none of the named type.
                failure("missing, read as a handle", "bag", (t, h) -> t.accessNativeProperty("Missing", ""),
                        "Failure retrieving property: Missing ERROR: System.NullReferenceException", false),
                failure("missing, rendered", "bag", (t, h) -> t.accessGenericNativeProperty("Missing", h),
                        "Failure retrieving property: Missing", true),
                failure("missing, written", "bag", (t, h) -> t.mutateNativeProperty("Missing", "x", "java.lang.String"),
                        "Failure mutating property: Missing ERROR: System.NullReferenceException", false),
                failure("targetType of another type", "bag", (t, h) -> t.accessNativeProperty("Name", "System.Int32"),
                        "Failure retrieving property: Name ERROR: System.NullReferenceException", false),
                failure("targetType naming no type", "bag", (t, h) -> t.accessNativeProperty("Name", "No.Such.Type"),
                        "Failure retrieving property: Name ERROR: System.ArgumentNullException", false),
                // A getter that raises.
                failure("raising getter, read as a handle", "bag", (t, h) -> t.accessNativeProperty("Broken", ""),
                        "Failure retrieving property: Broken ERROR: System.Reflection.TargetInvocationException",
                        false),
                failure("raising getter, rendered", "bag", (t, h) -> t.accessGenericNativeProperty("Broken", h),
                        "Failure retrieving property: Broken", true),
                // A value that does not decode or does not fit.
                failure("value does not decode", "bag",
                        (t, h) -> t.mutateNativeProperty("Count", "x", "java.lang.Integer"),
                        "Failure mutating property: Count ERROR: System.FormatException", false),
                failure("Java type without a .NET one", "bag",
                        (t, h) -> t.mutateNativeProperty("Count", "7", "java.lang.Object"),
                        "Failure mutating property: Count ERROR: System.NullReferenceException", false),
                failure("value of another type", "bag",
                        (t, h) -> t.mutateNativeProperty("Count", "7", "java.lang.Long"),
                        "Failure mutating property: Count ERROR: System.ArgumentException", false));
    }

    private static Arguments failure(String name, String which, Call call, String expected, boolean whole) {
        return Arguments.of(name, which, call, expected, whole);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("failures")
    void failuresCarryTheirEntryPointsMessage(String name, String which, Call call, String expected, boolean whole) {
        org.orvane.net.Object holder = Bridge.holder();
        NetException e = assertThrows(NetException.class, () -> call.run(target(which), holder));
        Bridge.release(holder.plongObj);
        assertEquals("System.InvalidOperationException", e.getNetType());
        if (whole) {
            assertEquals(expected, e.getMessage());
        } else {
            assertTrue(e.getMessage().startsWith(expected), e::getMessage);
        }
    }
}
