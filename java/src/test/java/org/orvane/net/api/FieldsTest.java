package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.orvane.net.api.ApiFixture.assembly;
import static org.orvane.net.api.ApiFixture.core;

import java.math.BigDecimal;
import java.time.Duration;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;

/** Fields, instance and static, through get and set as properties are; and a property hidden with new. */
class FieldsTest {
    @Test
    void instanceFieldsAreReadAndWritten() {
        try (NetObject fields = assembly().newInstance("Api.Fields");
                NetObject ann = assembly().newInstance("Api.Account", "Ann", BigDecimal.ONE)) {
            assertEquals(0, (int) fields.get(int.class, "Count"));
            fields.set("Count", 5);
            assertEquals(5, (int) fields.get(int.class, "Count"));
            assertEquals("text", fields.get(String.class, "Text"));
            fields.set("Text", null);
            assertNull(fields.get(String.class, "Text"));
            fields.set("Owner", ann);
            try (NetObject owner = fields.get("Owner")) {
                assertEquals("Ann", owner.get(String.class, "Owner"));
            }
            assertEquals(7, (int) fields.get(int.class, "Fixed"));
            // A property of the same object, beside its fields.
            fields.set("Property", 3);
            assertEquals(3, (int) fields.get(int.class, "Property"));
        }
    }

    @Test
    void staticFieldsAndConstantsAreReadAndWritten() {
        NetType type = assembly().type("Api.Fields");
        assertEquals(42, (int) type.get(int.class, "Answer"));
        String before = type.get(String.class, "Shared");
        try {
            type.set("Shared", "changed");
            assertEquals("changed", type.get(String.class, "Shared"));
        } finally {
            type.set("Shared", before);
        }
        try (NetObject instance = type.get("Instance")) {
            assertEquals("Api.Fields", instance.typeName());
            // An instance's static field, read through the instance.
            assertEquals(before, instance.get(String.class, "Shared"));
        }
    }

    /** Fields of the base library: a struct's public static fields, and a value tuple's items. */
    @Test
    void fieldsOfTheBaseLibrary() {
        assertEquals(Duration.ZERO, core().type("System.TimeSpan").get(Duration.class, "Zero"));
        assertEquals(Long.MAX_VALUE, (long) core().type("System.Int64").get(long.class, "MaxValue"));
        try (NetObject pair = core().type("System.ValueTuple`2[System.Int32,System.String]").newInstance(1, "one")) {
            assertEquals(1, (int) pair.get(int.class, "Item1"));
            assertEquals("one", pair.get(String.class, "Item2"));
            // The held box is the value written to.
            pair.set("Item1", 2);
            assertEquals(2, (int) pair.get(int.class, "Item1"));
        }
    }

    /** A property and a method of no arguments are looked up apart, though their names match. */
    @Test
    void aPropertyReadAndAMethodCallOfOneNameStayApart() {
        NetType string = core().type("System.String");
        try (NetObject text = string.call("Concat", "ab", "c")) {
            for (int round = 0; round < 3; round++) {
                assertEquals(3, (int) text.get(int.class, "Length"));
                NetException e = assertThrows(NetException.class, () -> text.call(int.class, "Length"));
                assertEquals("System.MissingMethodException", e.getNetType());
                assertEquals("ABC", text.call(String.class, "ToUpperInvariant"));
                assertThrows(NetException.class, () -> text.get(String.class, "ToUpperInvariant"));
            }
        }
    }

    @Test
    void aPropertyRedeclaredWithNewIsTheMostDerived() {
        try (NetObject derived = assembly().newInstance("Api.DerivedShape")) {
            assertEquals("derived", derived.get(String.class, "Value"));
        }
        try (NetObject base = assembly().newInstance("Api.BaseShape")) {
            assertEquals("base", base.get(String.class, "Value"));
        }
    }
}
