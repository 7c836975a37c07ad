package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.RuntimeText;

/**
 * Assemblies by simple name through the API, the same code on both runtimes,
 * after a file has been loaded (so the bridge's resolver is registered, which
 * on Mono refuses a name without a comma), and the error of a type that its
 * assembly does not define.
 */
class SimpleNamesTest {
    @BeforeAll
    static void registerTheResolver() {
        ApiFixture.assembly();
    }

    @ParameterizedTest
    @ValueSource(strings = {"System.Xml", "System.Console", "System.Collections", "System.Linq", "netstandard"})
    void frameworkAssembliesLoadByTheirFullNames(String name) {
        try (NetAssembly a = NetAssembly.load(name)) {
            assertTrue(a.get(String.class, "FullName").startsWith(name + ", Version="), a.toString());
            // The same assembly that a load by its full name gives, not a second copy.
            try (NetAssembly again = NetAssembly.load(a.get(String.class, "FullName"))) {
                assertEquals(a.get(String.class, "Location"), again.get(String.class, "Location"));
            }
        }
    }

    @Test
    void typesAreReachedThroughTheFrameworkAssemblyThatNamesThem() {
        try (NetObject doc = NetAssembly.load("System.Xml").newInstance("System.Xml.XmlDocument")) {
            doc.call(void.class, "LoadXml", "<a><b>x</b><b>y</b></a>");
            try (NetObject root = doc.get("DocumentElement")) {
                assertEquals("xy", root.get(String.class, "InnerText"));
            }
        }
        try (NetObject out = NetAssembly.load("System.Console").type("System.Console").get("Out")) {
            assertEquals("\n", out.get(String.class, "NewLine"));
        }
        try (NetObject stack = NetAssembly.load("System.Collections")
                .newInstance("System.Collections.Generic.Stack`1[[System.Int32, mscorlib]]")) {
            stack.call(void.class, "Push", 5);
            stack.call(void.class, "Push", 7);
            assertEquals(7, stack.call(int.class, "Pop"));
            assertEquals(1, stack.get(int.class, "Count"));
        }
        NetType enumerable = NetAssembly.load("System.Linq").type("System.Linq.Enumerable");
        try (NetObject range = enumerable.call("Range", 1, 10)) {
            assertEquals(55, enumerable.call(int.class, "Sum", range));
        }
    }

    @Test
    void aSimpleNameOutsideTheFrameworkIsFoundBesideLoadedAssemblies() {
        // Not loaded yet, beside Api.dll: the resolver finds it on both runtimes.
        try (NetAssembly neighbour = NetAssembly.load("CreationNeighbour")) {
            assertEquals(Bridge.fixture("CreationNeighbour").toString(), neighbour.get(String.class, "Location"));
            assertEquals("CreationNeighbour.Marker", neighbour.newInstance("CreationNeighbour.Marker").typeName());
        }
        NetException missing = assertThrows(NetException.class, () -> NetAssembly.load("No.Such.Assembly"));
        assertEquals("System.IO.FileNotFoundException", missing.getNetType(), missing::toString);
    }

    @Test
    void aTypeItsAssemblyLacksIsNamedWithTheFrameworkAssemblyThatHasIt() {
        NetAssembly core = ApiFixture.core();
        // mscorlib has Console on Mono; System.Private.CoreLib does not on .NET 10.
        if (RuntimeText.onMono()) {
            try (NetObject out = core.type("System.Console").get("Out")) {
                assertEquals("\n", out.get(String.class, "NewLine"));
            }
        } else {
            NetException e = assertThrows(NetException.class, () -> core.type("System.Console").get("Out"));
            assertEquals(MissingTypes.NET_TYPE, e.getNetType());
            assertTrue(e.getMessage().startsWith("no type System.Console in System.Private.CoreLib"), e.getMessage());
            assertTrue(e.getMessage().endsWith("; the framework has it in System.Console: "
                    + "NetAssembly.load(\"System.Console\").type(\"System.Console\")"), e.getMessage());
            assertTrue(e.getNetObject() != null, "the exception object is still held");
            e.getNetObject().close();
        }
        // A generic type whose argument its assembly lacks: the argument is taken from the base library.
        try (NetObject stack = NetAssembly.load("System.Collections").newInstance("System.Collections.Generic.Stack`1[System.Int32]")) {
            assertEquals(0, stack.get(int.class, "Count"));
        }
        try (NetObject stack = NetAssembly.load("netstandard").newInstance("System.Collections.Generic.Stack`1[System.Int32]")) {
            assertEquals(0, stack.get(int.class, "Count"));
        }
        // Nowhere in the framework: the advice is to load the assembly that has it.
        NetException nowhere = assertThrows(NetException.class, () -> ApiFixture.assembly().type("Api.NoSuchType").call("X"));
        assertEquals(MissingTypes.NET_TYPE, nowhere.getNetType());
        assertTrue(nowhere.getMessage().startsWith("no type Api.NoSuchType in Api"), nowhere.getMessage());
        assertTrue(nowhere.getMessage().endsWith("load the assembly that defines it (NetAssembly.load, loadFile or loadFolder)"),
                nowhere.getMessage());
    }

    @Test
    void aFailureOfATypeThatExistsStaysTheBridgesOwn() {
        NetException e = assertThrows(NetException.class, () -> ApiFixture.core().type("System.Math").call("NoSuchMethod", 1));
        assertEquals("System.MissingMethodException", e.getNetType());
        assertEquals("no public static method NoSuchMethod(Int32) on System.Math", e.getMessage());
    }
}
