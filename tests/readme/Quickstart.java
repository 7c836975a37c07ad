import java.nio.file.Path;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;

public class Quickstart {
    public static void main(String[] args) {
        Path net = Path.of("net");   // made by the restore: net/mono/ and net/dotnet/, each loadable as it is

        // NodaTime: a UTC instant seen in Paris, through the time zone database the package carries.
        try (NetAssembly noda = NetAssembly.loadFolder(net, "NodaTime");
             NetObject zones = noda.type("NodaTime.DateTimeZoneProviders").get("Tzdb");
             NetObject paris = zones.call("get_Item", "Europe/Paris");
             NetObject utc = noda.type("NodaTime.Instant").call("FromUtc", 2024, 3, 31, 1, 30);
             NetObject local = utc.call("InZone", paris)) {
            System.out.println(local.call(String.class, "ToString"));   // 2024-03-31T03:30:00 Europe/Paris (+02)
        }

        // Microsoft.Data.Sqlite: a database in memory, through the native libe_sqlite3.so beside it.
        try (NetAssembly sqlite = NetAssembly.loadFolder(net, "Microsoft.Data.Sqlite");
             NetObject db = sqlite.newInstance("Microsoft.Data.Sqlite.SqliteConnection", "Data Source=:memory:");
             NetObject sql = db.call("CreateCommand")) {
            db.call(void.class, "Open");
            sql.set("CommandText", "create table city (name text, people integer)");
            sql.call(int.class, "ExecuteNonQuery");
            sql.set("CommandText", "insert into city values ('Lyon', 522250), ('Paris', 2102650)");
            int rows = sql.call(int.class, "ExecuteNonQuery");
            sql.set("CommandText", "select sum(people) from city");
            long people = sql.call(long.class, "ExecuteScalar");
            System.out.println(rows + " cities, " + people + " people");   // 2 cities, 2624900 people
        }
    }
}
