package org.orvane.net.invocation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.orvane.net.NetException;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;
import org.orvane.net.testing.Bridge;

/**
 * Where the runtime's selection by argument types fails: a lookup ambiguous only
 * through generic method definitions takes the non-generic method, and arguments
 * that one method takes followed by optional parameters call it with their
 * defaults. Everything else fails as before.
 */
class GenericTwinsAndDefaultsTest {
    private static NetAssembly lookup;
    private static NetObject twins;
    private static NetObject defaults;

    @BeforeAll
    static void load() {
        lookup = NetAssembly.loadFile(Bridge.fixture("Lookup"));
        twins = lookup.newInstance("Lookup.Twins");
        defaults = lookup.newInstance("Lookup.Defaults");
    }

    @AfterAll
    static void release() {
        defaults.close();
        twins.close();
        lookup.close();
    }

    @ParameterizedTest(name = "{0}({1}) -> {2}")
    @CsvSource(delimiter = '|', value = {
        "Parse    | x | plain x",
        // The binder's choice among the non-generic methods.
        "Describe | x | string",
        // The generic definitions tie with each other; the one non-generic method takes an object.
        "Loose    | x | object",
    })
    void aLookupAmbiguousOnlyThroughGenericDefinitionsTakesTheNonGenericMethod(String method, String arg,
            String expected) {
        assertEquals(expected, twins.call(String.class, method, arg));
    }

    @Test
    void staticMethodsWithGenericTwinsToo() {
        assertEquals("plain 7", lookup.type("Lookup.Twins").call(String.class, "Convert", 7));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        // Ambiguous among the non-generic methods themselves.
        "Pair        | System.Reflection.AmbiguousMatchException",
        // Nothing but generic definitions to choose from.
        "OnlyGeneric | System.Reflection.AmbiguousMatchException",
        // Not ambiguous: the runtime picks the generic definition, which cannot be invoked.
        "Specific    | System.InvalidOperationException",
    })
    void otherAmbiguitiesAndGenericPicksFailAsBefore(String method, String error) {
        Object[] args = method.equals("Pair") ? new Object[] {1, 2} : new Object[] {"x"};
        assertFailure(method, error, () -> twins.call(String.class, method, args));
    }

    @Test
    void leftOutOptionalParametersTakeTheirDefaults() {
        assertEquals("Hello Ada x1", defaults.call(String.class, "Greet", "Ada"));
        assertEquals("Hi Ada x1", defaults.call(String.class, "Greet", "Ada", "Hi"));
        // A static call whose result is read through a result holder.
        assertEquals(111, lookup.type("Lookup.Defaults").call(int.class, "Sum", 1));
        assertEquals(121, lookup.type("Lookup.Defaults").call(int.class, "Sum", 1, 20));
        // Held rather than converted: the same call through the entry point that returns a handle.
        try (NetObject held = defaults.call("Greet", "Bo")) {
            assertEquals("Hello Bo x1", held.as(String.class));
        }
    }

    @Test
    void aVoidMethodWithDefaultsRuns() {
        defaults.call(void.class, "Record", "n=");
        assertEquals("n=4", defaults.get(String.class, "Last"));
    }

    @ParameterizedTest(name = "{0}({1})")
    @CsvSource(delimiter = '|', value = {
        // Of three overloads only one takes an Int32 followed by optional parameters.
        "Pick  | 5 | int 5 2",
        // The runtime's own selection (Int32 widened to Int64) is kept.
        "Widen | 5 | long",
    })
    void overloadsChooseTheOneThatTakesTheArgumentsFollowedByOptionalParameters(String method, int arg,
            String expected) {
        assertEquals(expected, defaults.call(String.class, method, arg));
    }

    @Test
    void defaultValuesOfEveryKindArriveAsTheParametersOwnTypes() {
        NetType type = lookup.type("Lookup.Defaults");
        assertEquals("Large Medium 1.5 0 (0) True True 3 q", type.call(String.class, "Kinds", 1));
        // Without a default value: default(T), and Type.Missing for object, as C# passes.
        assertEquals("0 True True (0)", type.call(String.class, "Unset", 1));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        // Two methods take an Int32 followed by optional parameters: the name alone is ambiguous.
        "Two      | System.Reflection.AmbiguousMatchException",
        // A missing parameter is not optional: the arity check refuses it.
        "Required | System.InvalidOperationException: arguments list for call: Required doesn't provide"
                + " correct number of parameters",
        // Int64 is not the argument's own type.
        "Wider    | System.InvalidOperationException: arguments list for call: Wider doesn't provide"
                + " correct number of parameters",
    })
    void withoutExactlyOneSuchMethodTheCallFailsAsBefore(String method, String error) {
        assertFailure(method, error, () -> defaults.call(String.class, method, 1));
    }

    private static void assertFailure(String method, String error, Runnable call) {
        NetException e = assertThrows(NetException.class, call::run);
        assertEquals("System.InvalidOperationException", e.getNetType());
        String start = "Failure during call: " + method + " error: " + error;
        assertTrue(e.getMessage().startsWith(start), e.getMessage());
    }
}
