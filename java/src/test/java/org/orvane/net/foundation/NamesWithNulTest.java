package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.orvane.net.testing.Bridge.BRIDGE;

import java.util.function.Function;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/**
 * A member, type or assembly name reaches .NET whole: a name with a NUL in
 * it names nothing, so the call fails exactly as it does for a missing name,
 * even where the part before the NUL names something that exists.
 */
class NamesWithNulTest {
    static final Object[] NONE = new Object[0];
    static final String[] NO_TYPES = new String[0];
    static final Object[] TWO_AND_FORTY = {"2", "40"};
    static final String[] INTS = {"java.lang.Integer", "java.lang.Integer"};

    static org.orvane.net.Object invocation;
    static org.orvane.net.Object creation;
    static org.orvane.net.Object shapes;
    static org.orvane.net.Object bag;
    static org.orvane.net.Object text;
    static org.orvane.net.Object holder;

    @BeforeAll
    static void setUp() {
        invocation = Bridge.loadFixture("Invocation");
        creation = Bridge.loadFixture("Creation");
        shapes = Bridge.wrap(BRIDGE.createInstanceLib("Invocation.Shapes", invocation, NONE, NO_TYPES));
        bag = Bridge.wrap(BRIDGE.createInstanceLib("Creation.Bag", creation, NONE, NO_TYPES));
        text = Bridge.wrap(BRIDGE.nativeString("some text"));
        holder = Bridge.holder();
    }

    @AfterAll
    static void tearDown() {
        Bridge.release(holder.plongObj, text.plongObj, bag.plongObj, shapes.plongObj, creation.plongObj,
                invocation.plongObj);
    }

    /** A call with one name put in; it answers a text, or a handle as text, which is released. */
    static Arguments named(String what, String existing, Function<String, Object> call) {
        return Arguments.of(what, existing, "junk", call);
    }

    /**
     * An assembly name: a full display name, which the runtime's probing and
     * the resolve handler both fail to find when the short name is missing.
     */
    static Arguments assemblyNamed(String what, Function<String, Object> call) {
        return Arguments.of(what, "mscorlib", "junk, Version=1.0.0.0", call);
    }

    static Object released(long handle) {
        Bridge.release(handle);
        return "handle";
    }

    static Stream<Arguments> namedCalls() {
        return Stream.of(
                named("invokeForString method", "Clone", n -> text.invokeForString(n)),
                named("invokeNative method", "Add", n -> released(shapes.invokeNative(n, TWO_AND_FORTY, INTS))),
                named("invokeGenericNative method", "Add", n -> {
                    shapes.invokeGenericNative(n, TWO_AND_FORTY, INTS, holder);
                    return Bridge.holderValue(holder);
                }),
                named("invokeStaticNative method", "Add", n -> released(
                        org.orvane.net.Object.invokeStaticNative(invocation, "Invocation.Statics", n, TWO_AND_FORTY,
                                INTS))),
                named("invokeStaticNative class", "Invocation.Statics", n -> released(
                        org.orvane.net.Object.invokeStaticNative(invocation, n, "Add", TWO_AND_FORTY, INTS))),
                named("invokeStaticGenericNative class", "Invocation.Statics", n -> {
                    org.orvane.net.Object.invokeStaticGenericNative(invocation, n, "Add", TWO_AND_FORTY, INTS,
                            holder);
                    return Bridge.holderValue(holder);
                }),
                named("accessNativeProperty property", "Length", n -> released(text.accessNativeProperty(n, ""))),
                named("accessNativeProperty type", "System.Int32",
                        n -> released(text.accessNativeProperty("Length", n))),
                named("accessGenericNativeProperty property", "Length", n -> {
                    text.accessGenericNativeProperty(n, holder);
                    return Bridge.holderValue(holder);
                }),
                named("mutateNativeProperty property", "Count", n -> {
                    bag.mutateNativeProperty(n, "3", "java.lang.Integer");
                    return "set";
                }),
                named("createInstanceLib class", "Creation.Bag",
                        n -> released(BRIDGE.createInstanceLib(n, creation, NONE, NO_TYPES))),
                assemblyNamed("createInstanceLibName assembly",
                        n -> released(Integer.toUnsignedLong(
                                BRIDGE.createInstanceLibName(n, "System.Text.StringBuilder")))),
                named("createInstanceLibName class", "System.Text.StringBuilder",
                        n -> released(Integer.toUnsignedLong(BRIDGE.createInstanceLibName("mscorlib", n)))),
                assemblyNamed("createInstanceLibNameArgs assembly", n -> released(Integer.toUnsignedLong(
                        BRIDGE.createInstanceLibNameArgs(n, "System.Text.StringBuilder", NONE)))),
                named("createInstanceLibNameArgs class", "System.Text.StringBuilder", n -> released(
                        Integer.toUnsignedLong(BRIDGE.createInstanceLibNameArgs("mscorlib", n, NONE)))),
                assemblyNamed("loadAssmblyByName assembly",
                        n -> released(org.orvane.net.Object.loadAssmblyByName(n))));
    }

    static String firstLine(String message) {
        int end = message.indexOf('\n');
        return end < 0 ? message : message.substring(0, end);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("namedCalls")
    void aNameWithANulFailsAsAMissingNameDoes(String what, String existing, String rest,
            Function<String, Object> call) {
        call.apply(existing); // the part before the NUL names something that exists
        String whole = existing + "\u0000" + rest;
        String missing = existing + "_" + rest;

        NetException withNul = assertThrows(NetException.class, () -> call.apply(whole));
        NetException absent = assertThrows(NetException.class, () -> call.apply(missing));

        assertEquals(absent.getNetType(), withNul.getNetType());
        // The same error, naming the whole name (the traces below may differ).
        assertEquals(firstLine(absent.getMessage()), firstLine(withNul.getMessage()).replace(whole, missing));
    }
}
