package org.orvane.net.callbacks;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.function.Consumer;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;

/** Java objects as .NET interfaces through proxies made at run time. */
class InterfacesTest {
    private static final NetType I = CallbackFixture.type("Interfaces");

    private static NetType core(String name) {
        return NetAssembly.coreLibrary().type(name);
    }

    /** IEqualityComparer's two methods, by their Java names. */
    public static final class IgnoringCase {
        public boolean equals(String a, String b) {
            return a.equalsIgnoreCase(b);
        }

        public int getHashCode(String s) {
            return s.toLowerCase(java.util.Locale.ROOT).hashCode();
        }
    }

    /** A library's own interface: a method, a property's getter, a void method. */
    public static final class Square {
        private double side = 1.5;

        public double area() {
            return side * side;
        }

        public String get_Name() {
            return "square";
        }

        public void scale(double by) {
            side *= by;
        }
    }

    @Test
    void comparersProgressDisposableAndALibrarysOwn() {
        try (NetObject byLength = core("System.Collections.Generic.IComparer`1[System.String]")
                .implement((Comparator<String>) (a, b) -> Integer.compare(a.length(), b.length()))) {
            assertEquals("c,bb,aaa", I.call(String.class, "SortWith", byLength, new String[] {"aaa", "c", "bb"}));
            // List<T>.Sort itself, with the Java comparer.
            try (NetObject list = core("System.Collections.Generic.List`1[System.String]").newInstance()) {
                for (String s : new String[] {"dddd", "a", "ccc", "bb"}) list.call(Void.class, "Add", s);
                list.call(Void.class, "Sort", byLength);
                assertEquals("a", list.call(String.class, "get_Item", 0));
                assertEquals("dddd", list.call(String.class, "get_Item", 3));
            }
        }
        try (NetObject ignoringCase = core("System.Collections.Generic.IEqualityComparer`1[System.String]")
                .implement(new IgnoringCase())) {
            assertEquals("B,a", I.call(String.class, "Distinct", ignoringCase, new String[] {"a", "A", "B", "b"}));
        }
        List<Integer> reported = new ArrayList<>();
        try (NetObject progress = core("System.IProgress`1[System.Int32]").implement((Consumer<Integer>) reported::add)) {
            I.call(Void.class, "Count", progress, 3);
        }
        assertEquals(List.of(1, 2, 3), reported);
        boolean[] closed = {false};
        try (NetObject disposable = core("System.IDisposable").implement((AutoCloseable) () -> closed[0] = true)) {
            I.call(Void.class, "Use", disposable);
        }
        assertTrue(closed[0]);
        try (NetObject shape = CallbackFixture.type("IShape").implement(new Square())) {
            assertEquals("square:9", I.call(String.class, "Describe", shape));
            assertEquals("Callbacks.IShape implemented in Java", shape.call(String.class, "ToString"));
        }
    }

    @Test
    void aMissingJavaMethodIsAClearDotNetError() {
        try (NetObject shape = CallbackFixture.type("IShape").implement(new Object() {})) {
            // Thrown in Java, through .NET, back to the Java caller as itself.
            UnsupportedOperationException e = assertThrows(UnsupportedOperationException.class,
                    () -> I.call(String.class, "Describe", shape));
            assertTrue(e.getMessage().contains("no public method Scale or scale of 1 parameters"), e::getMessage);
        }
        NetException notAnInterface = assertThrows(NetException.class,
                () -> core("System.String").implement(new Object()));
        assertTrue(notAnInterface.getMessage().contains("is not an interface"), notAnInterface::getMessage);
    }
}
