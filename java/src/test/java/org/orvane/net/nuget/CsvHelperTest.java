package org.orvane.net.nuget;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;
import org.orvane.net.api.Ref;

/**
 * CsvHelper called as its documentation calls it: factories with defaulted
 * options, generic Parse and TryParse with an out value, overloads among
 * object, string, spans and a generic T, and params String[].
 */
class CsvHelperTest {
    private static NetAssembly csv;
    private static NetAssembly core;

    @BeforeAll
    static void load() {
        csv = LibraryFolders.load("CsvHelper");
        core = NetAssembly.coreLibrary();
    }

    @AfterAll
    static void release() {
        csv.close();
        core.close();
    }

    @Test
    void recordsAreReadWithGenericParse() {
        // using var csv = CsvReader.Create(new StringReader(text)); while (csv.Read()) csv.Parse<int>("Id") ...
        try (NetObject text = core.type("System.IO.StringReader").newInstance("Id,Name\n1,one\n2,two\n");
                NetObject reader = csv.type("CsvHelper.CsvReader").call("Create", text)) {
            List<String> rows = new ArrayList<>();
            while (reader.call(boolean.class, "Read")) {
                rows.add(reader.typeArguments(int.class).call(int.class, "Parse", "Id") + "="
                        + reader.call(String.class, "GetString", "Name"));
            }
            assertEquals(List.of("1=one", "2=two"), rows);
        }
        try (NetObject reader = csv.type("CsvHelper.CsvReader").call("FromText", "Id\n7\nseven\n")) {
            Ref<Integer> value = Ref.out(int.class);
            reader.call(boolean.class, "Read");
            assertEquals(true, reader.typeArguments(int.class).call(boolean.class, "TryParse", 0, value));
            assertEquals(7, value.get());
            reader.call(boolean.class, "Read");
            assertEquals(false, reader.typeArguments(int.class).call(boolean.class, "TryParse", 0, value));
            NetException notANumber = org.junit.jupiter.api.Assertions.assertThrows(NetException.class,
                    () -> reader.typeArguments(int.class).call(int.class, "Parse", 0));
            assertEquals(notANumber.getNetType(), notANumber.getNetObject().typeName());
        }
    }

    @Test
    void fieldsAndRecordsAreWrittenThroughTheirOverloads() {
        // using var csv = CsvWriter.Create(writer); csv.WriteField("a"); csv.WriteField(42); csv.EndRecord(); ...
        NetType writerType = csv.type("CsvHelper.CsvWriter");
        try (NetObject text = core.type("System.IO.StringWriter").newInstance();
                NetObject writer = writerType.call("Create", text)) {
            writer.call(void.class, "WriteField", "a");
            writer.call(void.class, "WriteField", 42);        // WriteField<int>(42, format: default)
            writer.call(void.class, "WriteField", "with, comma");
            writer.call(void.class, "EndRecord");
            writer.call(void.class, "WriteRecord", "x", "y", "z"); // params String[]
            writer.call(void.class, "WriteRecord", (Object) new String[] {"p", "q", "r"});
            writer.call(void.class, "Flush");
            assertEquals(3, writer.get(long.class, "RecordCount"));
            assertEquals("a,42,\"with, comma\"\nx,y,z\np,q,r\n", text.call(String.class, "ToString").replace("\r\n", "\n"));
        }
    }
}
