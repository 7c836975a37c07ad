package org.orvane.net.nuget;

import java.nio.file.Path;
import java.nio.file.Paths;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;

/**
 * A program as a user writes it after {@code bexil restore}: SQLite in
 * memory through Microsoft.Data.Sqlite (its native libe_sqlite3.so beside the
 * assemblies) and NodaTime's time zone database, from the folder given as the
 * first argument, on whichever runtime the JVM runs. Prints one line per result.
 */
public final class PackagesMain {
    private PackagesMain() {}

    public static void main(String[] args) {
        Path net = Paths.get(args[0]);
        try (NetAssembly sqlite = NetAssembly.loadFolder(net, "Microsoft.Data.Sqlite");
                NetObject db = sqlite.newInstance("Microsoft.Data.Sqlite.SqliteConnection", "Data Source=:memory:")) {
            db.call(void.class, "Open");
            execute(db, "create table city (name text, people integer)");
            String[][] rows = {{"Lyon", "522250"}, {"Nantes", "320732"}, {"Paris", "2102650"}};
            for (String[] row : rows) {
                try (NetObject insert = db.call("CreateCommand")) {
                    insert.set("CommandText", "insert into city values ($name, $people)");
                    // SqliteCommand hides DbCommand.Parameters with a property of its own type (new):
                    // command.Parameters is the derived one, as in C#.
                    try (NetObject parameters = insert.get("Parameters")) {
                        parameters.call(void.class, "AddWithValue", "$name", row[0]);
                        parameters.call(void.class, "AddWithValue", "$people", Long.parseLong(row[1]));
                    }
                    insert.call(int.class, "ExecuteNonQuery");
                }
            }
            try (NetObject query = db.call("CreateCommand")) {
                query.set("CommandText", "select group_concat(name, ',') || ' ' || sum(people) from city where people > 400000");
                System.out.println("sqlite: " + query.call(String.class, "ExecuteScalar"));
                query.set("CommandText", "select sqlite_version()");
                System.out.println("sqlite version: " + query.call(String.class, "ExecuteScalar"));
            }
        }
        try (NetAssembly noda = NetAssembly.loadFolder(net, "NodaTime");
                NetObject zones = noda.type("NodaTime.DateTimeZoneProviders").get("Tzdb");
                NetObject paris = zones.item(NetObject.class, "Europe/Paris");
                NetObject instant = noda.type("NodaTime.Instant").call("FromUtc", 2024, 3, 31, 1, 30);
                NetObject local = instant.call("InZone", paris);
                NetObject born = noda.newInstance("NodaTime.LocalDate", 1990, 5, 17);
                NetObject leapDay = noda.newInstance("NodaTime.LocalDate", 2024, 2, 29)) {
            System.out.println("nodatime: " + local.call(String.class, "ToString"));
            NetType period = noda.type("NodaTime.Period");
            try (NetObject age = period.call("Between", born, leapDay)) {
                System.out.println("period: " + age.get(int.class, "Years") + "y " + age.get(int.class, "Months") + "m "
                        + age.get(int.class, "Days") + "d");
            }
        }
    }

    private static void execute(NetObject db, String sql) {
        try (NetObject command = db.call("CreateCommand")) {
            command.set("CommandText", sql);
            command.call(int.class, "ExecuteNonQuery");
        }
    }
}
