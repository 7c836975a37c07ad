package org.orvane.net.invocation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.invocation.Fixture.WRAPPER;
import static org.orvane.net.testing.Bridge.BRIDGE;

import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.orvane.net.testing.Bridge;

/**
 * How the natives read their Java inputs: the "plongObj" field of wrappers
 * of several classes, type names that are not the literals the JVM interns,
 * and argument lists longer than a call keeps inline.
 */
class JavaInputReadingTest {
    /** A wrapper class of its own, unrelated to org.orvane.net.Object. */
    static final class OtherWrapper {
        final long plongObj;

        OtherWrapper(long plongObj) {
            this.plongObj = plongObj;
        }
    }

    /** A subclass that declares a "plongObj" of its own, hiding its parent's. */
    static final class HidingWrapper extends org.orvane.net.Object {
        @SuppressWarnings("hiding")
        final long plongObj;

        HidingWrapper(long parentsHandle, long ownHandle) {
            super(parentsHandle);
            this.plongObj = ownHandle;
        }
    }

    /** A subclass that inherits the field. */
    static final class PlainSubclass extends org.orvane.net.Object {
        PlainSubclass(long handle) {
            super(handle);
        }
    }

    private static org.orvane.net.Object shapes;
    private static long alpha;
    private static long beta;

    @BeforeAll
    static void setUp() {
        shapes = Fixture.create("Invocation.Shapes");
        alpha = BRIDGE.nativeString("alpha");
        beta = BRIDGE.nativeString("beta");
    }

    @AfterAll
    static void release() {
        Bridge.release(shapes.plongObj, alpha, beta);
    }

    /** The text of a string result, whose handle is released. */
    private static String textOf(long handle) {
        try {
            return Bridge.text(handle);
        } finally {
            Bridge.release(handle);
        }
    }

    private static String describe(Object wrapper) {
        return textOf(shapes.invokeNative("Describe", new Object[] {wrapper}, new String[] {WRAPPER}));
    }

    @Test
    void eachWrapperClassIsReadThroughItsOwnField() {
        // Taking turns, so a field remembered for one class is never used for another.
        for (int round = 0; round < 3; round++) {
            assertEquals("System.String:alpha", describe(Bridge.wrap(alpha)));
            assertEquals("System.String:beta", describe(new OtherWrapper(beta)));
            assertEquals("System.String:beta", describe(new HidingWrapper(alpha, beta)));
            assertEquals("System.String:alpha", describe(new PlainSubclass(alpha)));
            assertThrows(NoSuchFieldError.class, () -> describe(new Object()));
            assertThrows(NoSuchFieldError.class, () -> describe("a string has no plongObj"));
        }
    }

    @Test
    void aTargetAndAHolderOfOtherClassesAreReadThroughTheirOwnFields() {
        HidingWrapper target = new HidingWrapper(alpha, shapes.plongObj);
        assertEquals("System.Int32:42", describeResult(target.invokeNative("Add", new Object[] {"2", "40"},
                new String[] {"java.lang.Integer", "java.lang.Integer"})));
        org.orvane.net.Object holder = Bridge.holder();
        try {
            shapes.invokeGenericNative("Describe", new Object[] {"x"}, new String[] {"java.lang.String"},
                    new HidingWrapper(alpha, holder.plongObj));
            assertEquals("System.String:x", Bridge.holderValue(holder));
        } finally {
            Bridge.release(holder.plongObj);
        }
    }

    private static String describeResult(long handle) {
        try {
            return describe(Bridge.wrap(handle));
        } finally {
            Bridge.release(handle);
        }
    }

    @Test
    void typeNamesThatAreNotInternedLiteralsDecodeAlike() {
        String[][] cases = {
            {"java.lang.Integer", "7", "System.Int32:7"},
            {"java.lang.String", "7", "System.String:7"},
            {"java.lang.Long", "-7", "System.Int64:-7"},
            {"java.lang.Float", "1.5", "System.Double:1.5"},
        };
        for (String[] c : cases) {
            String copy = new String(c[0].toCharArray()); // equal text, another object
            for (String type : new String[] {c[0], copy, c[0]}) {
                String got = textOf(shapes.invokeNative("Describe", new Object[] {c[1]}, new String[] {type}));
                assertEquals(c[2], got, type + " " + c[1]);
            }
        }
        // Null marker and copies: null reaches a constructor.
        assertEquals("null", Fixture.probe(new String("java.lang.Integer".toCharArray()), "[NULL]"));
        // A copy of the wrapper type name is the wrapper type name too.
        assertEquals("System.String:alpha", textOf(shapes.invokeNative("Describe",
                new Object[] {Bridge.wrap(alpha)}, new String[] {new String(WRAPPER.toCharArray())})));
    }

    @Test
    void twentyArgumentsOfMixedKindsArriveInOrder() {
        List<Object> values = new ArrayList<>();
        List<String> types = new ArrayList<>();
        StringBuilder expected = new StringBuilder();
        for (int i = 0; i < 20; i++) {
            if (expected.length() > 0) expected.append(',');
            if (i % 3 == 0) {
                values.add(Bridge.wrap(i % 2 == 0 ? alpha : beta));
                types.add(WRAPPER);
                expected.append(i % 2 == 0 ? "System.String:alpha" : "System.String:beta");
            } else {
                values.add(Integer.toString(i));
                types.add(i % 3 == 1 ? "java.lang.Integer" : new String("java.lang.Long".toCharArray()));
                expected.append(i % 3 == 1 ? "System.Int32:" : "System.Int64:").append(i);
            }
        }
        assertEquals(expected.toString(),
                textOf(shapes.invokeNative("Twenty", values.toArray(), types.toArray(new String[0]))));
    }

    @Test
    void argumentListsTooLongForTheirLocalReferencesRaiseOutOfMemoryErrorNamingTheirLength() {
        int n = 40_000;
        Object[] values = new Object[n];
        String[] types = new String[n];
        java.util.Arrays.fill(values, "1");
        java.util.Arrays.fill(types, "java.lang.Integer");
        Object[] few = {"1"};
        String[] manyTypes = new String[70_000]; // type names take one reference each
        java.util.Arrays.fill(manyTypes, "java.lang.Integer");
        Object[][] cases = {
            {(Runnable) () -> shapes.invokeNative("Add", values, types), "jParams"},
            {(Runnable) () -> BRIDGE.createInstanceLib("Invocation.Shapes", Fixture.assembly(), values, types), "params"},
            {(Runnable) () -> shapes.invokeNative("Add", few, manyTypes), "names"},
        };
        for (Object[] c : cases) {
            OutOfMemoryError e = assertThrows(OutOfMemoryError.class, ((Runnable) c[0])::run, (String) c[1]);
            assertTrue(e.getMessage().matches("bexil: " + c[1] + " has (40000|70000) elements, .*"), e.getMessage());
        }
    }
}
