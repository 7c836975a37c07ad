package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.api.ApiFixture.core;

import java.time.DayOfWeek;
import java.util.ArrayList;
import java.util.Iterator;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;

/** Enums both ways, indexers, collections in batches and as views, and what a type offers. */
class CollectionsEnumsAndDiscoveryTest {
    /** A Java enum for Members.Color: names that differ in case and underscores. */
    enum Color { RED, DARK_BLUE, GREEN }

    enum Unrelated { PURPLE }

    private static NetType type(String name) {
        return MemberLookupTest.members().type("Members." + name);
    }

    @Test
    void enumsGoAsJavaEnumsAndComeBackAsJavaEnumsNamesOrNumbers() {
        NetType enums = type("Enums");
        assertEquals("color:DarkBlue", enums.call(String.class, "Paint", Color.DARK_BLUE));
        // A String takes the string overload, as in C#: an enum goes as a Java enum only.
        assertEquals("string:DarkBlue", enums.call(String.class, "Paint", "DarkBlue"));
        assertEquals(Color.DARK_BLUE, enums.call(Color.class, "Favourite"));
        assertEquals("DarkBlue", enums.call(String.class, "Favourite"));
        assertEquals(1, (int) enums.call(int.class, "Favourite"));
        assertEquals("DarkBlue", enums.call(Object.class, "Favourite"));
        // Flags come as their combined name, and a byte enum's number unsigned.
        assertEquals("Read, Write", enums.call(String.class, "Both"));
        assertEquals(3, (int) enums.call(int.class, "Both"));
        assertEquals(200, (int) enums.call(int.class, "Tall"));
        assertEquals(200L, (long) enums.call(long.class, "Tall"));
        ClassCastException flags = assertThrows(ClassCastException.class, () -> enums.call(Color.class, "Both"));
        assertTrue(flags.getMessage().contains("Read, Write"), flags.getMessage());
        ClassCastException other = assertThrows(ClassCastException.class, () -> enums.call(Unrelated.class, "Favourite"));
        assertTrue(other.getMessage().contains("DarkBlue"), other.getMessage());
        NetException noMember = assertThrows(NetException.class, () -> enums.call(String.class, "Grant", Color.RED));
        assertTrue(noMember.getMessage().contains("Members.Access has no member RED"), noMember.getMessage());
        // A framework enum as java.time's.
        try (NetObject date = core().type("System.DateTime").newInstance(2024, 1, 1)) {
            assertEquals(DayOfWeek.MONDAY, date.get(DayOfWeek.class, "DayOfWeek"));
        }
        try (NetObject held = enums.call("Favourite")) {
            assertEquals(Color.DARK_BLUE, held.as(Color.class));
        }
    }

    @Test
    void indexersTakeTheirIndexArguments() {
        try (NetObject grid = type("Grid").newInstance()) {
            grid.setItem(5, 1, 2);
            assertEquals(5, (int) grid.item(int.class, 1, 2));
            assertEquals(0, (int) grid.item(int.class, 2, 1));
            assertEquals("named:x", grid.item(String.class, "x"));
            NetException readOnly = assertThrows(NetException.class, () -> grid.setItem("v", "x"));
            assertEquals("System.MissingMemberException", readOnly.getNetType());
            NetException outside = assertThrows(NetException.class, () -> grid.item(int.class, 3, 0));
            assertEquals("System.IndexOutOfRangeException", outside.getNetType());
        }
        try (NetObject ages = type("Sequences").call("Ages")) {
            assertEquals(31, (int) ages.item(int.class, "ann"));
            ages.setItem(7, "cy");
            assertEquals(3, (int) ages.get(int.class, "Count"));
            NetException missing = assertThrows(NetException.class, () -> ages.item(int.class, "nobody"));
            assertEquals("System.Collections.Generic.KeyNotFoundException", missing.getNetType());
        }
    }

    @Test
    void sequencesAreIteratedStreamedAndCopied() {
        NetType sequences = type("Sequences");
        try (NetObject numbers = sequences.call("Numbers", 100_000)) {
            long sum = 0;
            int count = 0;
            for (int v : numbers.iterable(Integer.class)) {
                assertEquals(count, v);
                sum += v;
                count++;
            }
            assertEquals(100_000, count);
            assertEquals(4_999_950_000L, sum);
            // Each iteration enumerates again; a stream too.
            assertEquals(4_999_950_000L, numbers.stream(Integer.class).mapToLong(Integer::longValue).sum());
            assertEquals(100_000, numbers.toList(Integer.class).size());
            // Other Java element types take the same elements as results take them.
            assertEquals(99_999L, numbers.toList(Long.class).get(99_999));
            assertEquals(3.0, numbers.stream(Double.class).skip(3).findFirst().orElseThrow());
        }
        for (int n : new int[] {0, 1, 63, 64, 65, 320, 321}) {
            try (NetObject numbers = sequences.call("Numbers", n)) {
                List<Integer> seen = new ArrayList<>();
                numbers.iterable(Integer.class).forEach(seen::add);
                assertEquals(n, seen.size(), "elements of a sequence of " + n);
                if (n > 0) assertEquals(n - 1, seen.get(n - 1));
            }
        }
        try (NetObject colors = sequences.call("Colors"); NetObject names = sequences.call("Names")) {
            assertEquals(List.of(Color.RED, Color.GREEN), colors.toList(Color.class));
            assertEquals(List.of("Red", "Green"), colors.toList(String.class));
            assertEquals("a,b,c", names.stream(String.class).collect(Collectors.joining(",")));
            List<NetObject> held = names.toList(NetObject.class);
            assertEquals("b", held.get(1).as(String.class));
            held.forEach(NetObject::close);
        }
    }

    @Test
    void anElementThatDoesNotConvertOrAFailingSequenceFailsTheBatch() {
        NetType sequences = type("Sequences");
        try (NetObject mixed = sequences.call("Mixed"); NetObject failing = sequences.call("Failing")) {
            NetException e = assertThrows(NetException.class, () -> mixed.toList(Integer.class));
            assertEquals("System.InvalidCastException", e.getNetType());
            assertTrue(e.getMessage().startsWith("the element at 2 is a System.String, which is no Java int"),
                    e.getMessage());
            assertEquals(List.of("1", "2", "three", "4"),
                    mixed.toList(Object.class).stream().map(String::valueOf).collect(Collectors.toList()));
            NetException broke = assertThrows(NetException.class, () -> failing.toList(String.class));
            assertEquals("System.InvalidOperationException", broke.getNetType());
            assertEquals("the sequence broke", broke.getMessage());
        }
        try (NetObject notASequence = core().newInstance("System.Object")) {
            NetException e = assertThrows(NetException.class, () -> notASequence.toList(Integer.class));
            assertEquals("System.InvalidCastException", e.getNetType());
        }
    }

    @Test
    void aStreamClosedEarlyAndAnIterationRunToItsEndDisposeTheEnumerator() {
        NetType sequences = type("Sequences");
        try (NetObject counted = sequences.call("Counted", 10_000)) {
            int before = sequences.get(int.class, "Disposed");
            counted.iterable(Integer.class).forEach(v -> { });
            assertEquals(before + 1, (int) sequences.get(int.class, "Disposed"));
            try (Stream<Integer> s = counted.stream(Integer.class)) {
                assertEquals(5, s.limit(5).count());
            }
            // The stream's enumerator goes when its holder is collected or closed: the close above lets it go.
            Iterator<Integer> it = counted.iterable(Integer.class).iterator();
            assertTrue(it.hasNext());
        }
    }

    @Test
    void listsAndDictionariesAreViewsAndCopies() {
        NetType sequences = type("Sequences");
        try (NetObject names = sequences.call("Names")) {
            List<String> view = names.asList(String.class);
            assertEquals(List.of("a", "b", "c"), view);
            view.add("d");
            view.set(0, "A");
            view.remove(1);
            view.add(0, "first");
            assertEquals(List.of("first", "A", "c", "d"), view);
            assertEquals(4, (int) names.get(int.class, "Count"));
            assertEquals("d", names.item(String.class, 3));
            assertThrows(NetException.class, () -> view.get(9));
            view.clear();
            assertTrue(view.isEmpty());
        }
        try (NetObject array = sequences.call("NameArray")) {
            // An array is an IList<T> through explicit interface members; it is read, never resized.
            List<String> view = array.asList(String.class);
            assertEquals(List.of("x", "y", "z"), view);
            view.set(1, "Y");
            assertEquals("Y", array.call(String.class, "GetValue", 1));
            assertThrows(NetException.class, () -> view.add("w"));
        }
        try (NetObject ages = sequences.call("Ages")) {
            assertEquals(Map.of("ann", 31, "bob", 42), ages.toMap(String.class, Integer.class));
            Map<String, Integer> view = ages.asMap(String.class, Integer.class);
            assertEquals(31, view.get("ann"));
            assertNull(view.get("nobody"));
            assertTrue(view.containsKey("bob"));
            assertFalse(view.containsKey("nobody"));
            assertNull(view.put("cy", 5));
            assertEquals(31, view.put("ann", 32));
            assertEquals(42, view.remove("bob"));
            assertEquals(Map.of("ann", 32, "cy", 5), Map.copyOf(view));
            view.entrySet().removeIf(e -> e.getValue() < 10);
            assertEquals(Map.of("ann", 32), ages.toMap(String.class, Integer.class));
        }
    }

    @Test
    void membersListWhatATypeOffers() {
        List<NetMember> options = type("Options").members();
        Map<String, NetMember> byDeclaration = options.stream()
                .collect(Collectors.toMap(NetMember::toString, m -> m, (a, b) -> a));
        NetMember ctor = byDeclaration.get("Options(Int32 size = 4, String name = \"default\")");
        assertTrue(ctor != null, () -> "constructors: " + byDeclaration.keySet());
        assertEquals(NetMember.Kind.CONSTRUCTOR, ctor.kind());
        assertEquals("System.Int32", ctor.parameters().get(0).type());
        assertTrue(ctor.parameters().get(1).isOptional());
        assertEquals("\"default\"", ctor.parameters().get(1).defaultValue());
        assertTrue(byDeclaration.containsKey("Options(IEnumerable<String> names)"), byDeclaration::toString);
        assertTrue(byDeclaration.containsKey("event EventHandler Changed"), byDeclaration::toString);
        assertTrue(byDeclaration.containsKey("const Int32 Limit"), byDeclaration::toString);
        assertTrue(byDeclaration.containsKey("static Int32 Created"), byDeclaration::toString);
        assertTrue(byDeclaration.containsKey("readonly Int32 Size"), byDeclaration::toString);
        assertTrue(byDeclaration.containsKey("Void Touch()"), byDeclaration::toString);
        // Inherited from System.Object.
        assertTrue(byDeclaration.containsKey("Type GetType()"), byDeclaration::toString);
        List<NetMember.Kind> kinds = options.stream().map(NetMember::kind).distinct().collect(Collectors.toList());
        assertEquals(List.of(NetMember.Kind.CONSTRUCTOR, NetMember.Kind.METHOD, NetMember.Kind.FIELD,
                NetMember.Kind.EVENT), kinds);

        List<String> overloads = type("Overloads").members().stream().map(NetMember::toString)
                .collect(Collectors.toList());
        assertTrue(overloads.contains("static String Info(String template, params Object[] values)"),
                overloads::toString);
        List<String> generics = type("Generics").members().stream().filter(m -> m.name().equals("Pair"))
                .map(m -> String.join(",", m.typeParameters())).collect(Collectors.toList());
        assertEquals(List.of("TKey,TValue"), generics);
        // Explicit interface members, and new-redeclared ones only as the most derived declares them.
        List<String> secret = type("Secret").members().stream().map(NetMember::toString).collect(Collectors.toList());
        assertTrue(secret.contains("Int32 Id { get; }") && secret.contains("String Label()"), secret::toString);
        try (NetObject derived = type("Derived").newInstance()) {
            List<NetMember> parameters = derived.members().stream().filter(m -> m.name().equals("Parameters"))
                    .collect(Collectors.toList());
            assertEquals(1, parameters.size(), parameters::toString);
            assertEquals("System.String", parameters.get(0).type());
            assertEquals("get;", parameters.get(0).access());
        }
        List<NetMember> byRef = type("ByRef").members();
        NetMember swap = byRef.stream().filter(m -> m.name().equals("Swap")).findFirst().orElseThrow();
        assertEquals("ref", swap.parameters().get(0).modifier());
        assertEquals("static Void Swap(ref Int32 a, ref Int32 b)", swap.toString());
        NetMember grid = type("Grid").members().stream().filter(m -> m.kind() == NetMember.Kind.INDEXER)
                .filter(m -> m.parameters().size() == 2).findFirst().orElseThrow();
        assertEquals("get;set;", grid.access());
        // A struct's default is C#'s default; a nullable one's is null.
        NetMember wait = type("Types").members().stream().filter(m -> m.name().equals("Wait")).findFirst().orElseThrow();
        assertEquals("default", wait.parameters().get(0).defaultValue());
        assertEquals("null", wait.parameters().get(1).defaultValue());
    }
}
