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
 * Where the runtime's selection by argument types fails and C#'s does not:
 * generic method definitions whose type arguments cannot be inferred are no
 * candidates, and arguments followed by optional parameters call the member
 * with their defaults. What C# rejects fails naming the candidates.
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
        // Ambiguous among the non-generic methods themselves (T of the generic one is not inferred).
        "Pair        | System.Reflection.AmbiguousMatchException | ambiguous call Pair(Int32, Int32) on Lookup.Twins:"
                + " Pair(Int32, Object) and Pair(Object, Int32) fit equally well",
        // Nothing but generic definitions, whose type arguments the arguments do not give.
        "OnlyGeneric | System.MissingMethodException | no public method OnlyGeneric(String) on Lookup.Twins; the type"
                + " arguments of OnlyGeneric<T>(String) and OnlyGeneric<T, U>(String) cannot be inferred from the"
                + " arguments: give them explicitly; candidates: OnlyGeneric<T>(String), OnlyGeneric<T, U>(String)",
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
        // The identity conversion to Int32 is better than widening to Int64, defaults or not (C# agrees).
        "Widen | 5 | int with default",
        // Int32 widens to Int64, followed by a default.
        "Wider | 5 | wider",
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
        // Two methods take an Int32 followed by optional parameters, equally well: ambiguous, as in C#.
        "Two      | System.Reflection.AmbiguousMatchException | ambiguous call Two(Int32) on Lookup.Defaults:"
                + " Two(Int32, Int32 = 1) and Two(Int32, String = \"s\") fit equally well",
        // A missing parameter is not optional.
        "Required | System.MissingMethodException | no public method Required(Int32) on Lookup.Defaults; candidates:"
                + " Required(Int32, Int32, Int32 = 3)",
    })
    void withoutExactlyOneSuchMethodTheCallFailsNamingTheCandidates(String method, String error, String message) {
        assertFailure(error, message, () -> defaults.call(String.class, method, 1));
    }

    private static void assertFailure(String type, String message, Runnable call) {
        NetException e = assertThrows(NetException.class, call::run);
        assertEquals(type, e.getNetType(), e::getMessage);
        assertEquals(message, e.getMessage());
    }
}
