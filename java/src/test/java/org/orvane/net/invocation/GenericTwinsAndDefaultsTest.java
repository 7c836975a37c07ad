package org.orvane.net.invocation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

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
 * defaults. Everything else fails naming the candidates of that name.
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
        // The runtime would pick the generic definition, which cannot be called: the other method, as C# picks.
        "Specific | x | object",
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
        "Pair        | System.Reflection.AmbiguousMatchException | the method Pair(Int32, Int32) on Lookup.Twins is"
                + " ambiguous; candidates: Pair(Int32, Object), Pair(Object, Int32), Pair<T>(Int32, Object)",
        // Nothing but generic definitions to choose from.
        "OnlyGeneric | System.Reflection.AmbiguousMatchException | the method OnlyGeneric(String) on Lookup.Twins is"
                + " ambiguous; candidates: OnlyGeneric<T>(String), OnlyGeneric<T, U>(String)",
    })
    void otherAmbiguitiesFailNamingTheCandidates(String method, String error, String message) {
        Object[] args = method.equals("Pair") ? new Object[] {1, 2} : new Object[] {"x"};
        assertFailure(error, message, () -> twins.call(String.class, method, args));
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
        // Two methods take an Int32 followed by optional parameters: neither is chosen.
        "Two      | Two(Int32, Int32), Two(Int32, String)",
        // A missing parameter is not optional.
        "Required | Required(Int32, Int32, Int32)",
        // Int64 is not the argument's own type.
        "Wider    | Wider(Int64, Int32)",
    })
    void withoutExactlyOneSuchMethodTheCallFailsNamingTheCandidates(String method, String candidates) {
        assertFailure("System.MissingMethodException", "no public method " + method + "(Int32) on Lookup.Defaults; "
                + "candidates: " + candidates, () -> defaults.call(String.class, method, 1));
    }

    private static void assertFailure(String type, String message, Runnable call) {
        NetException e = assertThrows(NetException.class, call::run);
        assertEquals(type, e.getNetType(), e::getMessage);
        assertEquals(message, e.getMessage());
    }
}
