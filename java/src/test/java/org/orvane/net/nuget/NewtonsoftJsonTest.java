package org.orvane.net.nuget;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Calendar;
import java.util.Date;
import java.util.GregorianCalendar;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;

/** Newtonsoft.Json, as built for .NET Framework 4.5 (on CoreCLR for .NET 6: see Libraries), through the Java API. */
class NewtonsoftJsonTest {
    private static NetAssembly json;
    private static NetType convert;

    @BeforeAll
    static void load() {
        json = Libraries.newtonsoftJson();
        convert = json.type("Newtonsoft.Json.JsonConvert");
    }

    @AfterAll
    static void release() {
        json.close();
    }

    @Test
    void loadsByItsOwnName() {
        assertTrue(json.get(String.class, "FullName").startsWith("Newtonsoft.Json, Version=13.0.0.0,"));
    }

    @Test
    void parsesWithTheStaticMethodThatHasAGenericTwin() {
        // DeserializeObject(string) beside DeserializeObject<T>(string).
        try (NetObject doc = convert.call("DeserializeObject", "{\"name\":\"Ada\",\"langs\":[\"C#\",\"Java\"]}");
                NetObject lang = doc.call("SelectToken", "langs[1]")) {
            assertEquals("Newtonsoft.Json.Linq.JObject", doc.typeName());
            assertEquals("Java", lang.call(String.class, "ToString"));
            assertEquals(2, doc.get(int.class, "Count"));
        }
        assertEquals(42L, convert.call(long.class, "DeserializeObject", "42"));
    }

    @Test
    void buildsAndWritesADocument() {
        // The first write needs System.Runtime.Serialization from the runtime's packages.
        try (NetObject doc = json.newInstance("Newtonsoft.Json.Linq.JObject");
                NetObject answer = json.newInstance("Newtonsoft.Json.Linq.JValue", 42L);
                NetObject text = json.newInstance("Newtonsoft.Json.Linq.JValue", "forty-two")) {
            doc.call(void.class, "Add", "answer", answer);
            doc.call(void.class, "Add", "text", text);
            assertEquals("{\"answer\":42,\"text\":\"forty-two\"}", convert.call(String.class, "SerializeObject", doc));
        }
    }

    @Test
    void settingsPropertiesAreReadWrittenAndUsed() {
        try (NetObject settings = json.newInstance("Newtonsoft.Json.JsonSerializerSettings")) {
            assertEquals("yyyy'-'MM'-'dd'T'HH':'mm':'ss.FFFFFFFK", settings.get(String.class, "DateFormatString"));
            settings.set("DateFormatString", "dd.MM.yyyy");
            assertEquals("dd.MM.yyyy", settings.get(String.class, "DateFormatString"));
            settings.set("MaxDepth", 5); // a Nullable<int>
            assertEquals(5, settings.get(int.class, "MaxDepth"));
            Date noon = new GregorianCalendar(2024, Calendar.MARCH, 5, 12, 0).getTime();
            assertEquals("\"05.03.2024\"", convert.call(String.class, "SerializeObject", noon, settings));
        }
    }

    /** The library's own exception arrives as itself, its properties readable on the held exception. */
    @Test
    void malformedJsonFailsWithTheLibrarysOwnError() {
        NetException e = assertThrows(NetException.class,
                () -> json.type("Newtonsoft.Json.Linq.JObject").call("Parse", "{\"a\":"));
        assertEquals("Newtonsoft.Json.JsonReaderException", e.getNetType());
        assertTrue(e.isA("Newtonsoft.Json.JsonException") && e.isA("System.Exception"), e.getNetBaseTypes()::toString);
        assertTrue(e.getMessage().startsWith("Unexpected end of content while loading JObject."), e.getMessage());
        assertEquals("a", e.getNetObject().get(String.class, "Path"));
        assertEquals(1, (int) e.getNetObject().get(int.class, "LineNumber"));
        assertTrue(e.getNetStackTrace().length > 0, "no .NET frames");
        // The same through the method with a generic twin.
        NetException twin = assertThrows(NetException.class, () -> convert.call("DeserializeObject", "{\"a\":"));
        assertTrue(twin.isA("Newtonsoft.Json.JsonException"), twin::toString);
    }
}
