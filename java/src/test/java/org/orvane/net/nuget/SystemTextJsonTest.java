package org.orvane.net.nuget;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assumptions.assumeFalse;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;
import org.orvane.net.testing.RuntimeText;

/**
 * .NET 10's System.Text.Json (Mono 6.8 has none) called as its
 * documentation calls it: a constructor with defaults only, an indexer
 * whose value converts through a user-defined operator, a generic method
 * with its type argument given, and an overload set that takes a Type.
 */
class SystemTextJsonTest {
    private static NetAssembly json;
    private static NetAssembly core;

    @BeforeAll
    static void load() {
        assumeFalse(RuntimeText.onMono(), "Mono 6.8 ships no System.Text.Json");
        json = NetAssembly.load("System.Text.Json");
        core = NetAssembly.coreLibrary();
    }

    @Test
    void nodesAreBuiltIndexedAndReadWithTypeArguments() {
        // var o = new JsonObject(); o["name"] = "Ada"; o["born"] = 1815; o.ToJsonString()
        try (NetObject o = json.newInstance("System.Text.Json.Nodes.JsonObject")) {
            o.setItem("Ada", "name");
            o.setItem(1815, "born");
            assertEquals("{\"name\":\"Ada\",\"born\":1815}", o.call(String.class, "ToJsonString"));
        }
        // JsonNode.Parse(text)["a"].GetValue<int>()
        try (NetObject node = json.type("System.Text.Json.Nodes.JsonNode").call("Parse", "{\"a\":5}");
                NetObject a = node.item(NetObject.class, "a")) {
            assertEquals(5, (int) a.typeArguments(int.class).call(int.class, "GetValue"));
            assertEquals(5.0, a.typeArguments(double.class).call(double.class, "GetValue"));
        }
    }

    @Test
    void serializeTakesAValueAndItsType() {
        NetType list = NetType.of(core.type("System.Collections.Generic.List`1"), int.class);
        try (NetObject numbers = list.newInstance();
                NetObject type = numbers.call("GetType")) {
            numbers.call(void.class, "Add", 1);
            numbers.call(void.class, "Add", 2);
            NetType serializer = json.type("System.Text.Json.JsonSerializer");
            // JsonSerializer.Serialize(value, type), and Serialize<List<int>>(value) inferred.
            assertEquals("[1,2]", serializer.call(String.class, "Serialize", numbers, type));
            assertEquals("[1,2]", serializer.call(String.class, "Serialize", numbers));
        }
    }
}
