package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.api.ApiFixture.core;

import java.util.function.IntBinaryOperator;
import java.util.function.IntUnaryOperator;
import java.util.function.Supplier;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/** Members found through the API as C# finds them: overloads, generics, extensions, interfaces, ref and out. */
class MemberLookupTest {
    private static NetAssembly members;

    static synchronized NetAssembly members() {
        if (members == null) members = NetAssembly.loadFile(Bridge.fixture("Members"));
        return members;
    }

    private static NetType type(String name) {
        return members().type("Members." + name);
    }

    private static NetException thrown(org.junit.jupiter.api.function.Executable call) {
        return assertThrows(NetException.class, call);
    }

    /** The extension classes of System.Linq: System.Linq.dll on .NET, System.Core on Mono. */
    static NetType linq() {
        return NetAssembly.load(Framework.onMono() ? "System.Core" : "System.Linq").type("System.Linq.Enumerable");
    }

    static Stream<Arguments> overloads() {
        return Stream.of(
                Arguments.of("one string: the non-params overload is better", (Supplier<String>) () ->
                        type("Overloads").call(String.class, "Info", "Hello"), "message:Hello"),
                Arguments.of("loose arguments fill a params array", (Supplier<String>) () ->
                        type("Overloads").call(String.class, "Info", "Hello {Name}", "Java", 3),
                        "template:Hello {Name}:2:String=Java|Int32=3"),
                Arguments.of("an array is the params array itself", (Supplier<String>) () ->
                        type("Overloads").call(String.class, "Info", "t", (Object) new String[] {"a", "b"}),
                        "template:t:2:String=a|String=b"),
                Arguments.of("a string takes string before object", (Supplier<String>) () ->
                        type("Overloads").call(String.class, "Describe", "x"), "string"),
                Arguments.of("a held object takes object", (Supplier<String>) () -> {
                    try (NetObject o = core().newInstance("System.Object")) {
                        return type("Overloads").call(String.class, "Describe", o);
                    }
                }, "object"),
                Arguments.of("int widens to long before double", (Supplier<String>) () ->
                        type("Overloads").call(String.class, "Widen", 5), "long"),
                Arguments.of("a subclass for its base class", (Supplier<String>) () -> {
                    try (NetObject reader = core().newInstance("System.IO.StringReader", "text")) {
                        return type("Overloads").call(String.class, "ReadAll", reader);
                    }
                }, "TextReader:text"),
                Arguments.of("an optional parameter left out", (Supplier<String>) () ->
                        type("Overloads").call(String.class, "Join", "a", "b"), "a,b"),
                Arguments.of("an optional parameter given", (Supplier<String>) () ->
                        type("Overloads").call(String.class, "Join", "a", "b", "-"), "a-b"),
                Arguments.of("int to int?", (Supplier<String>) () ->
                        type("Overloads").call(String.class, "Maybe", 5), "int?:5"),
                Arguments.of("null to int?", (Supplier<String>) () ->
                        type("Overloads").call(String.class, "Maybe", (Object) null), "int?:null"),
                Arguments.of("a lambda of one parameter takes Func<int, int>", (Supplier<String>) () ->
                        type("Overloads").call(String.class, "Apply", (IntUnaryOperator) x -> x + 1, 4), "unary:5"),
                Arguments.of("a lambda of two takes Func<int, int, int>", (Supplier<String>) () ->
                        type("Overloads").call(String.class, "Apply", (IntBinaryOperator) (a, b) -> a * b, 4),
                        "binary:16"),
                Arguments.of("a constructor's defaults", (Supplier<String>) () -> {
                    try (NetObject o = type("Options").newInstance()) {
                        return o.call(String.class, "ToString");
                    }
                }, "default/4"),
                Arguments.of("a constructor's default after one given", (Supplier<String>) () -> {
                    try (NetObject o = type("Options").newInstance(9)) {
                        return o.call(String.class, "ToString");
                    }
                }, "default/9"),
                Arguments.of("a string[] for IEnumerable<string>", (Supplier<String>) () -> {
                    try (NetObject o = type("Options").newInstance((Object) new String[] {"a", "b"})) {
                        return o.call(String.class, "ToString");
                    }
                }, "names/2"),
                Arguments.of("a method redeclared with new: the derived one", (Supplier<String>) () -> {
                    try (NetObject o = type("Derived").newInstance()) {
                        return o.call(String.class, "Name");
                    }
                }, "derived"),
                Arguments.of("a property redeclared with new: the derived one", (Supplier<String>) () -> {
                    try (NetObject o = type("Derived").newInstance()) {
                        return o.get(String.class, "Parameters");
                    }
                }, "derived"),
                Arguments.of("an explicit interface property", (Supplier<String>) () -> {
                    try (NetObject o = type("Secret").newInstance()) {
                        return String.valueOf(o.get(int.class, "Id"));
                    }
                }, "7"),
                Arguments.of("an explicit interface method", (Supplier<String>) () -> {
                    try (NetObject o = type("Secret").newInstance()) {
                        return o.call(String.class, "Label");
                    }
                }, "secret"),
                Arguments.of("string[]'s Count, an explicit collection member", (Supplier<String>) () -> {
                    try (NetObject names = type("Sequences").call("NameArray")) {
                        return String.valueOf(names.get(int.class, "Count"));
                    }
                }, "3"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("overloads")
    void aCallChoosesTheMemberCSharpWould(String rule, Supplier<String> call, String expected) {
        assertEquals(expected, call.get());
        // The second call takes the remembered plan and must choose the same.
        assertEquals(expected, call.get());
    }

    @Test
    void aRepeatedCallSiteChoosesAgainForEachCallsOwnArguments() {
        // One site, arguments of other run-time types in turn: each call gets its own overload,
        // however often the one before it ran (a plan is compiled after two calls).
        NetType overloads = type("Overloads");
        try (NetObject o = core().newInstance("System.Object")) {
            for (int round = 0; round < 4; round++) {
                assertEquals("string", overloads.call(String.class, "Describe", "x"));
                assertEquals("string", overloads.call(String.class, "Describe", "x"));
                assertEquals("object", overloads.call(String.class, "Describe", o));
                assertEquals("object", overloads.call(String.class, "Describe", 5));
                assertEquals("string", overloads.call(String.class, "Describe", (Object) null));
                assertEquals("long", overloads.call(String.class, "Widen", 5));
                assertEquals("double", overloads.call(String.class, "Widen", 5.0));
                assertEquals("int?:7", overloads.call(String.class, "Maybe", 7));
                assertEquals("int?:null", overloads.call(String.class, "Maybe", (Object) null));
            }
        }
    }

    @Test
    void anAmbiguousCallStaysAmbiguousNamingBothCandidates() {
        NetException e = thrown(() -> type("Overloads").call(String.class, "Clash", "a", "b"));
        assertEquals("System.Reflection.AmbiguousMatchException", e.getNetType());
        assertTrue(e.getMessage().contains("Clash(Object, String)") && e.getMessage().contains("Clash(String, Object)"),
                e.getMessage());
    }

    static Stream<Arguments> generics() {
        return Stream.of(
                Arguments.of("explicit T, the result as T's Java type", (Supplier<Object>) () ->
                        type("Generics").typeArguments(int.class).call(int.class, "Parse", "42"), 42),
                Arguments.of("explicit T = double", (Supplier<Object>) () ->
                        type("Generics").typeArguments(double.class).call(double.class, "Parse", "2.5"), 2.5),
                Arguments.of("explicit T with nothing to infer from", (Supplier<Object>) () ->
                        type("Generics").typeArguments(long.class).call(long.class, "Default"), 0L),
                Arguments.of("T inferred from an int", (Supplier<Object>) () ->
                        type("Generics").call(String.class, "Echo", 5), "Int32:5"),
                Arguments.of("T inferred from a string", (Supplier<Object>) () ->
                        type("Generics").call(String.class, "Echo", "s"), "String:s"),
                Arguments.of("T inferred and constrained", (Supplier<Object>) () ->
                        type("Generics").call(int.class, "Larger", 3, 9), 9),
                Arguments.of("two type parameters inferred", (Supplier<Object>) () ->
                        type("Generics").call(String.class, "Pair", "k", 2.0), "String,Double"),
                Arguments.of("explicit T converts an argument (int to long)", (Supplier<Object>) () ->
                        type("Generics").typeArguments(long.class).call(String.class, "Echo", 5), "Int64:5"),
                Arguments.of("a NetType as a type argument", (Supplier<Object>) () -> {
                    try (NetObject g = type("Generics").typeArguments(core().type("System.Guid")).call("Default")) {
                        return g.call(String.class, "ToString");
                    }
                }, "00000000-0000-0000-0000-000000000000"),
                Arguments.of("a core generic method: Tuple.Create inferred", (Supplier<Object>) () -> {
                    try (NetObject t = core().type("System.Tuple").call("Create", "a", 1)) {
                        return t.get(int.class, "Item2");
                    }
                }, 1),
                Arguments.of("an extension method of a named scope, generic and inferred", (Supplier<Object>) () -> {
                    try (NetObject names = type("Sequences").call("Names")) {
                        return names.using(Extensions.of(linq())).call(int.class, "Count");
                    }
                }, 3));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("generics")
    void genericMethodsTakeTypeArgumentsOrInferThem(String rule, Supplier<Object> call, Object expected) {
        assertEquals(expected, call.get());
        assertEquals(expected, call.get());
    }

    @Test
    void aGenericMethodWhoseTypeArgumentCannotBeInferredSaysSo() {
        NetException e = thrown(() -> type("Generics").call(int.class, "Default"));
        assertEquals("System.MissingMethodException", e.getNetType());
        assertTrue(e.getMessage().contains("Default"), e.getMessage());
        IllegalArgumentException notNet = assertThrows(IllegalArgumentException.class,
                () -> type("Generics").typeArguments(Thread.class));
        assertTrue(notNet.getMessage().contains("java.lang.Thread"), notNet.getMessage());
    }

    @Test
    void genericTypesAreFoundByNameAndBuiltFromTheirDefinition() {
        NetType byName = members().type("Members.Matrix`1[System.Double]");
        NetType built = NetType.of(type("Matrix"), double.class);
        NetType fromAssembly = members().type("Members.Matrix`1", double.class);
        for (NetType t : new NetType[] {byName, built, fromAssembly}) {
            try (NetObject m = t.newInstance(3)) {
                assertEquals("System.Double", m.get(String.class, "ElementType"), t.name());
                m.setItem(1.5, 2);
                assertEquals(1.5, m.item(double.class, 2));
            }
        }
        // A type argument of the definition's own assembly, and one of the base library as a NetType.
        try (NetObject m = NetType.of(type("Matrix"), type("Point")).newInstance(1);
                NetObject d = NetType.of(core().type("System.Collections.Generic.Dictionary`2"), String.class,
                        type("Point")).newInstance()) {
            assertEquals("Members.Point", m.get(String.class, "ElementType"));
            assertEquals(0, (int) d.get(int.class, "Count"));
        }
        NetException missing = thrown(() -> members().type("Members.Matrix`1[Members.Nope]").newInstance(1));
        assertTrue(missing.getMessage().contains("Members.Nope"), missing.getMessage());
    }

    @Test
    void extensionMethodsWorkInInstanceFormAndStaticForm() {
        try (NetObject p = type("Point").newInstance(2, 3)) {
            // Found in the receiver's assembly without a scope.
            assertEquals(5, (int) p.call(int.class, "Sum"));
            assertEquals(10, (int) p.call(int.class, "Scaled"));
            assertEquals(15, (int) p.call(int.class, "Scaled", 3));
            // An instance method comes before an extension of the same name.
            assertEquals("instance", p.call(String.class, "Describe"));
            // The static form keeps working.
            assertEquals("extension", type("PointExtensions").call(String.class, "Describe", p));
            assertEquals(5, (int) type("PointExtensions").call(int.class, "Sum", p));
        }
        // A receiver of another assembly needs the scope that names the class.
        try (NetObject s = core().type("System.String").call("Concat", "a", "b")) {
            NetException none = thrown(() -> s.call(String.class, "Shout"));
            assertEquals("System.MissingMethodException", none.getNetType());
            assertEquals("AB!", s.using(Extensions.of(type("TextExtensions"))).call(String.class, "Shout"));
            assertEquals("AB!", s.using(Extensions.of(members())).call(String.class, "Shout"));
        }
        assertThrows(IllegalArgumentException.class, () -> Extensions.of("System.Linq"));
        assertThrows(IllegalStateException.class,
                () -> type("Generics").typeArguments(int.class).using(Extensions.of(type("TextExtensions"))));
    }

    @Test
    void holdersReceiveRefAndOutValues() {
        Ref<Integer> parsed = Ref.out(int.class);
        assertTrue(core().type("System.Int32").call(boolean.class, "TryParse", "42", parsed));
        assertEquals(42, parsed.get());
        Ref<Integer> a = Ref.of(1), b = Ref.of(2);
        type("ByRef").call(void.class, "Swap", a, b);
        assertEquals(2, a.get());
        assertEquals(1, b.get());
        Ref<NetObject> found = Ref.out(NetObject.class);
        assertTrue(type("ByRef").call(boolean.class, "TryFind", "origin", found));
        try (NetObject p = found.get()) {
            assertEquals(0, (int) p.get(int.class, "X"));
        }
        Ref<NetObject> none = Ref.out(NetObject.class);
        assertEquals(false, type("ByRef").call(boolean.class, "TryFind", "elsewhere", none));
        assertTrue(none.get().isNull());
        Ref<String> text = Ref.out(String.class);
        Ref<Double> number = Ref.out(double.class);
        type("ByRef").call(void.class, "Fill", text, number);
        assertEquals("filled", text.get());
        assertEquals(2.5, number.get());
        // A holder never takes a parameter passed by value, and a plain value never a ref one.
        NetException byValue = thrown(() -> type("Overloads").call(String.class, "Join", Ref.of("a"), "b"));
        assertEquals("System.MissingMethodException", byValue.getNetType());
        NetException plain = thrown(() -> type("ByRef").call(void.class, "Swap", 1, 2));
        assertEquals("System.MissingMethodException", plain.getNetType());
    }

    @Test
    void aNetTypeArgumentIsItsSystemType() {
        assertEquals("type:Members.Point", type("Types").call(String.class, "Name", type("Point")));
        NetType strings = NetType.of(core().type("System.Collections.Generic.List`1"), String.class);
        assertTrue(type("Types").call(String.class, "Name", strings).startsWith(
                "type:System.Collections.Generic.List`1[[System.String"));
        // The very type of its own assembly: an object it makes is of that type.
        try (NetObject made = core().type("System.Activator").call("CreateInstance", type("Derived"))) {
            assertEquals("Members.Derived", made.typeName());
        }
        try (NetObject t = type("Types").call("Itself", type("Point"))) {
            assertEquals("Members.Point", t.get(String.class, "FullName"));
        }
        NetException missing = thrown(() -> type("Types").call(String.class, "Name", type("NoSuchType")));
        assertEquals("System.TypeLoadException", missing.getNetType());
    }
}
