package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.testing.Bridge.BRIDGE;

import java.util.List;
import java.util.function.Function;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/** Input that the bridge cannot use never crashes the JVM and changes nothing. */
class NullInputTest {
    interface Call {
        void run(Fixture f);
    }

    static final class Fixture {
        org.orvane.net.Object assembly;
        org.orvane.net.Object target;
        org.orvane.net.Object holder;
    }

    static final Fixture F = new Fixture();
    static final Object[] NO_VALUES = new Object[0];
    static final String[] NO_TYPES = new String[0];
    static final String INT = "java.lang.Integer";

    @BeforeAll
    static void setUp() {
        F.assembly = Bridge.loadFixture("Foundation");
        F.target = Bridge.wrap(BRIDGE.createInstanceLib("Foundation.Thrower", F.assembly, NO_VALUES, NO_TYPES));
        F.holder = Bridge.holder();
    }

    @AfterAll
    static void tearDown() {
        Bridge.release(F.holder.plongObj, F.target.plongObj, F.assembly.plongObj);
    }

    static Arguments nullCase(String parameter, Call call) {
        return Arguments.of(parameter, call);
    }

    static Stream<Arguments> javaNulls() {
        return Stream.of(
                nullCase("val", f -> BRIDGE.nativeString(null)),
                nullCase("libPath", f -> org.orvane.net.Object.loadAssmbly(null)),
                nullCase("assemblyName", f -> org.orvane.net.Object.loadAssmblyByName(null)),
                nullCase("libName", f -> BRIDGE.createInstanceLibName(null, "X")),
                nullCase("className", f -> BRIDGE.createInstanceLibName("Foundation", null)),
                nullCase("jarr", f -> BRIDGE.createInstanceLibNameArgs("Foundation", "Foundation.Thrower", null)),
                nullCase("jarr[0]",
                        f -> BRIDGE.createInstanceLibNameArgs("Foundation", "Foundation.Thrower", new Object[] {null})),
                nullCase("jAssembly", f -> BRIDGE.createInstanceLib("Foundation.Thrower", null, NO_VALUES, NO_TYPES)),
                nullCase("params[0]", f -> BRIDGE.createInstanceLib("Foundation.Thrower", f.assembly,
                        new Object[] {null}, new String[] {INT})),
                nullCase("types[1]", f -> BRIDGE.createInstanceLib("Foundation.Thrower", f.assembly,
                        new Object[] {"1", "2"}, new String[] {INT, null})),
                nullCase("methodName", f -> f.target.invokeForString(null)),
                nullCase("methodName", f -> f.target.invokeNative(null, NO_VALUES, NO_TYPES)),
                nullCase("jParams", f -> f.target.invokeNative("Add", null, NO_TYPES)),
                nullCase("names", f -> f.target.invokeNative("Add", NO_VALUES, null)),
                nullCase("jParams[1]",
                        f -> f.target.invokeNative("Add", new Object[] {"1", null}, new String[] {INT, INT})),
                nullCase("names[0]",
                        f -> f.target.invokeNative("Add", new Object[] {"1", "2"}, new String[] {null, INT})),
                nullCase("nHelper", f -> f.target.invokeGenericNative("Add", NO_VALUES, NO_TYPES, null)),
                nullCase("jAssembly",
                        f -> org.orvane.net.Object.invokeStaticNative(null, "C", "M", NO_VALUES, NO_TYPES)),
                nullCase("className",
                        f -> org.orvane.net.Object.invokeStaticNative(f.assembly, null, "M", NO_VALUES, NO_TYPES)),
                nullCase("nHelper", f -> org.orvane.net.Object.invokeStaticGenericNative(f.assembly, "C", "M",
                        NO_VALUES, NO_TYPES, null)),
                nullCase("types[0]", f -> org.orvane.net.Object.invokeStaticGenericNative(f.assembly, "C", "M",
                        new Object[] {"1"}, new String[] {null}, f.holder)),
                nullCase("propertyName", f -> f.target.accessNativeProperty(null, "")),
                nullCase("targetType", f -> f.target.accessNativeProperty("P", null)),
                nullCase("nHelper", f -> f.target.accessGenericNativeProperty("P", null)),
                nullCase("jValue", f -> f.target.mutateNativeProperty("P", null, INT)),
                nullCase("jTypeName", f -> f.target.mutateNativeProperty("P", "1", null)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("javaNulls")
    void aJavaNullRaisesNullPointerExceptionNamingTheParameter(String parameter, Call call) {
        NullPointerException e = assertThrows(NullPointerException.class, () -> call.run(F));
        assertEquals(parameter + " must not be null", e.getMessage());
    }

    static Stream<Arguments> wrappersWithoutHandleField() {
        Object plain = new Object();
        List<Function<Object, Object>> calls = List.of(
                w -> org.orvane.net.Object.invokeStaticNative(w, "C", "M", NO_VALUES, NO_TYPES),
                w -> { F.target.invokeGenericNative("Add", NO_VALUES, NO_TYPES, w); return null; },
                w -> F.target.invokeNative("Add", new Object[] {w}, new String[] {"org.orvane.net.Object"}),
                w -> BRIDGE.createInstanceLibNameArgs("Foundation", "Foundation.Thrower", new Object[] {w}));
        return calls.stream().map(c -> Arguments.of(plain, c));
    }

    @ParameterizedTest
    @MethodSource("wrappersWithoutHandleField")
    void aWrapperWithoutPlongObjRaisesNoSuchFieldError(Object wrapper, Function<Object, Object> call) {
        assertThrows(NoSuchFieldError.class, () -> call.apply(wrapper));
    }

    @Test
    void aValueThatIsNotAJavaStringFailsDecodingInsteadOfCrashing() {
        NetException e = assertThrows(NetException.class, () -> F.target.invokeNative("Add",
                new Object[] {Integer.valueOf(1), "2"}, new String[] {INT, INT}));
        assertEquals("System.InvalidOperationException", e.getNetType());
        assertTrue(e.getMessage().startsWith("Failure during call: Add error: System.ArgumentException: "
                + "a value typed java.lang.Integer must be passed as a java.lang.String"), e.getMessage());
    }
}
