package org.orvane.net.creation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.creation.Net.LIB;
import static org.orvane.net.creation.Net.NO_TYPES;
import static org.orvane.net.creation.Net.NO_VALUES;
import static org.orvane.net.testing.Bridge.BRIDGE;

import java.util.HashSet;
import java.util.Set;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.RuntimeText;

/**
 * The three creation entry points: which constructors run, the 32-bit handles
 * of the two int-returning ones, and their failure messages. The fixture is
 * loaded from its file first, so its display name finds the loaded assembly.
 */
class InstanceCreationTest {
    private static final String COUNTED = "Creation.Counted";
    // A full display name: once the resolve handler is registered it is asked
    // for missing assemblies, and a name without a comma makes it fail.
    private static final String MISSING = "NoSuchAssembly, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    private static org.orvane.net.Object assembly;
    private static long text;
    private static long number;

    @BeforeAll
    static void load() {
        assembly = Bridge.loadFixture("Creation");
        text = BRIDGE.nativeString("abc");
        // An Int32 behind a handle: a property value read as a handle.
        org.orvane.net.Object bag = Net.create(assembly, "Creation.Bag");
        bag.mutateNativeProperty("Count", "42", "java.lang.Integer");
        number = bag.accessNativeProperty("Count", "");
        Bridge.release(bag.plongObj);
    }

    @AfterAll
    static void release() {
        Bridge.release(text, number, assembly.plongObj);
    }

    @Test
    void byNameRunsTheParameterlessConstructorOnce() {
        org.orvane.net.Object first = Bridge.wrapInt(BRIDGE.createInstanceLibName(LIB, COUNTED));
        org.orvane.net.Object second = Bridge.wrapInt(BRIDGE.createInstanceLibName(LIB, COUNTED));
        try {
            // Each object's Serial is the count of parameterless runs when it was made.
            int runs = Net.intProperty(first, "Serial");
            assertEquals(runs + 1, Net.intProperty(second, "Serial"));
            assertEquals(runs + 1, Net.intProperty(first, "DefaultRuns"));
        } finally {
            Bridge.release(first.plongObj, second.plongObj);
        }
    }

    @Test
    void byNameCreationsAreAlikeEveryTime() {
        // Past the point where the class is remembered and its constructor compiled:
        // a new object each time, from a run of its own (twice with arguments).
        org.orvane.net.Object probe = Bridge.wrapInt(BRIDGE.createInstanceLibName(LIB, COUNTED));
        int runs = Net.intProperty(probe, "Serial");
        for (int i = 1; i <= 6; i++) {
            org.orvane.net.Object made = Bridge.wrapInt(BRIDGE.createInstanceLibName(LIB, COUNTED));
            org.orvane.net.Object twice = Bridge.wrapInt(BRIDGE.createInstanceLibNameArgs(LIB, COUNTED, NO_VALUES));
            try {
                assertEquals(runs + 3 * i - 2, Net.intProperty(made, "Serial"));
                assertEquals(runs + 3 * i, Net.intProperty(twice, "Serial"));
            } finally {
                Bridge.release(made.plongObj, twice.plongObj);
            }
        }
        Bridge.release(probe.plongObj);
        // Failures are never remembered: each is the runtime's own, every time.
        for (String[] c : new String[][] {{MISSING, COUNTED}, {LIB, "Creation.Missing"}, {LIB, "Creation.NeedsArgs"},
                                          {LIB, "Creation.Raises"}}) {
            String first = null;
            for (int i = 0; i < 6; i++) {
                NetException e = assertThrows(NetException.class, () -> BRIDGE.createInstanceLibName(c[0], c[1]));
                String line = e.getMessage().lines().findFirst().orElse("");
                if (first == null) first = line;
                assertEquals(first, line, c[1]);
            }
        }
    }

    @Test
    void withArgumentsAThrowAwayObjectIsMadeFirst() {
        org.orvane.net.Object probe = Bridge.wrapInt(BRIDGE.createInstanceLibName(LIB, COUNTED));
        int defaults = Net.intProperty(probe, "DefaultRuns");
        int labels = Net.intProperty(probe, "LabelRuns");

        // No arguments: the parameterless constructor twice, the second object returned.
        org.orvane.net.Object twice = Bridge.wrapInt(BRIDGE.createInstanceLibNameArgs(LIB, COUNTED, NO_VALUES));
        assertEquals(defaults + 2, Net.intProperty(twice, "Serial"));
        assertEquals(labels, Net.intProperty(twice, "LabelRuns"));

        // A string argument: the parameterless constructor, then Counted(string).
        org.orvane.net.Object chosen = Bridge.wrapInt(
                BRIDGE.createInstanceLibNameArgs(LIB, COUNTED, new Object[] {Bridge.wrap(text)}));
        assertEquals("System.String|abc", Net.property(chosen, "Label"));
        assertEquals(0, Net.intProperty(chosen, "Serial"));
        assertEquals(defaults + 3, Net.intProperty(chosen, "DefaultRuns"));
        assertEquals(labels + 1, Net.intProperty(chosen, "LabelRuns"));

        // No constructor fits an Int32: the throw-away object is still made.
        NetException e = assertThrows(NetException.class,
                () -> BRIDGE.createInstanceLibNameArgs(LIB, COUNTED, new Object[] {Bridge.wrap(number)}));
        assertTrue(e.getMessage().startsWith("Failure loading library: System.MissingMethodException"), e::getMessage);
        assertEquals(defaults + 4, Net.intProperty(probe, "DefaultRuns"));
        Bridge.release(probe.plongObj, twice.plongObj, chosen.plongObj);
    }

    @Test
    void fromALoadedAssemblyTheConstructorFitsTheDecodedArguments() {
        long made = BRIDGE.createInstanceLib("Creation.NeedsArgs", assembly, new Object[] {"abc", "42"},
                new String[] {"java.lang.String", "java.lang.Integer"});
        long nulled = BRIDGE.createInstanceLib("Creation.AcceptsNull", assembly, new Object[] {"[NULL]"},
                new String[] {"java.lang.String"});
        long given = BRIDGE.createInstanceLib("Creation.AcceptsNull", assembly, new Object[] {Bridge.wrap(text)},
                new String[] {"org.orvane.net.Object"});
        try {
            assertEquals("System.String|abc", Net.property(Bridge.wrap(made), "Text"));
            assertEquals(42, Net.intProperty(Bridge.wrap(made), "Number"));
            assertEquals("System.Boolean|True", Net.property(Bridge.wrap(nulled), "WasNull"));
            assertEquals("System.Boolean|False", Net.property(Bridge.wrap(given), "WasNull"));
        } finally {
            Bridge.release(made, nulled, given);
        }
    }

    @Test
    void thousandsOfIntHandlesWidenedAsUnsignedNameTheirObjectsAgain() {
        int n = 3000;
        int[] plain = new int[n];
        int[] withArgs = new int[n];
        Set<Integer> seen = new HashSet<>();
        for (int i = 0; i < n; i++) {
            plain[i] = BRIDGE.createInstanceLibName(LIB, COUNTED);
            long label = BRIDGE.nativeString("args-" + i);
            withArgs[i] = BRIDGE.createInstanceLibNameArgs(LIB, COUNTED, new Object[] {Bridge.wrap(label)});
            Bridge.release(label);
            assertTrue(seen.add(plain[i]) && seen.add(withArgs[i]), "a live handle came back twice");
        }
        for (int i = 0; i < n; i++) {
            Bridge.wrapInt(plain[i]).mutateNativeProperty("Label", "plain-" + i, "java.lang.String");
        }
        for (int i = 0; i < n; i++) {
            assertEquals("System.String|plain-" + i, Net.property(Bridge.wrapInt(plain[i]), "Label"));
            assertEquals("System.String|args-" + i, Net.property(Bridge.wrapInt(withArgs[i]), "Label"));
        }
        for (int i = 0; i < n; i++) {
            Bridge.release(Integer.toUnsignedLong(plain[i]), Integer.toUnsignedLong(withArgs[i]));
        }
    }

    @FunctionalInterface
    interface Call {
        void run(org.orvane.net.Object assembly);
    }

    /** Each failing call, the exact prefix with the start of the .NET full text, and a fragment of that text. */
    static Stream<Arguments> failures() {
        return Stream.of(
                Arguments.of("by name: assembly not found",
                        (Call) a -> BRIDGE.createInstanceLibName(MISSING, COUNTED),
                        "Failure loading library System.IO.FileNotFoundException", "NoSuchAssembly"),
                Arguments.of("by name: class not in the assembly",
                        (Call) a -> BRIDGE.createInstanceLibName(LIB, "Creation.Missing"),
                        "Failure loading library System.TypeLoadException", "Creation.Missing"),
                Arguments.of("by name: no parameterless constructor",
                        (Call) a -> BRIDGE.createInstanceLibName(LIB, "Creation.NeedsArgs"),
                        "Failure loading library System.MissingMethodException", "Creation.NeedsArgs"),
                Arguments.of("by name: the constructor raises",
                        (Call) a -> BRIDGE.createInstanceLibName(LIB, "Creation.Raises"),
                        "Failure loading library System.Reflection.TargetInvocationException", "constructor refused"),
                Arguments.of("with arguments: assembly not found",
                        (Call) a -> BRIDGE.createInstanceLibNameArgs(MISSING, COUNTED, NO_VALUES),
                        "Failure loading library: System.IO.FileNotFoundException", "NoSuchAssembly"),
                Arguments.of("with arguments: fitting ones cannot pass the throw-away step",
                        (Call) a -> BRIDGE.createInstanceLibNameArgs(LIB, "Creation.NeedsArgs",
                                new Object[] {Bridge.wrap(text), Bridge.wrap(number)}),
                        "Failure loading library: System.MissingMethodException", "Creation.NeedsArgs"),
                Arguments.of("loaded: class not in the assembly",
                        (Call) a -> BRIDGE.createInstanceLib("Creation.Missing", a, NO_VALUES, NO_TYPES),
                        "Failure Loading library: System.ArgumentNullException",
                        RuntimeText.pick("Parameter name: type", "(Parameter 'type')")),
                Arguments.of("loaded: the wrapper holds no assembly",
                        (Call) a -> BRIDGE.createInstanceLib(COUNTED, Bridge.wrap(text), NO_VALUES, NO_TYPES),
                        "Failure Loading library: System.InvalidCastException", RuntimeText.pick(
                                "Specified cast is not valid", "to type 'System.Reflection.Assembly'")),
                Arguments.of("loaded: no constructor fits",
                        (Call) a -> BRIDGE.createInstanceLib("Creation.NeedsArgs", a, new Object[] {"abc"},
                                new String[] {"java.lang.String"}),
                        "Failure Loading library: System.MissingMethodException", "Creation.NeedsArgs"),
                Arguments.of("loaded: the constructor raises",
                        (Call) a -> BRIDGE.createInstanceLib("Creation.Raises", a, NO_VALUES, NO_TYPES),
                        "Failure Loading library: System.Reflection.TargetInvocationException", "constructor refused"),
                Arguments.of("loaded: an argument does not decode",
                        (Call) a -> BRIDGE.createInstanceLib("Creation.NeedsArgs", a, new Object[] {"abc", "x"},
                                new String[] {"java.lang.String", "java.lang.Integer"}),
                        "Failure Loading library: System.FormatException",
                        RuntimeText.pick("System.Convert", "The input string 'x'")));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("failures")
    void failuresCarryTheirEntryPointsPrefixAndTheFullText(String name, Call call, String start, String fragment) {
        NetException e = assertThrows(NetException.class, () -> call.run(assembly));
        assertEquals("System.InvalidOperationException", e.getNetType());
        assertTrue(e.getMessage().startsWith(start), e::getMessage);
        assertTrue(e.getMessage().contains(fragment), e::getMessage);
        // The full text carries the runtime's stack trace.
        assertTrue(RuntimeText.hasStackTrace(e.getMessage()), e::getMessage);
    }
}
