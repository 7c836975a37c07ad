package consumer;

import java.nio.file.Path;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;

public final class Main {
    public static void main(String[] args) {
        Path net = Path.of("target/net");   // what the pom's restore step made
        try (NetAssembly sqlite = NetAssembly.loadFolder(net, "Microsoft.Data.Sqlite");
             NetObject db = sqlite.newInstance("Microsoft.Data.Sqlite.SqliteConnection", "Data Source=:memory:");
             NetObject query = db.call("CreateCommand")) {
            db.call(void.class, "Open");
            query.set("CommandText", "select 'SQLite ' || sqlite_version()");
            System.out.println(query.call(String.class, "ExecuteScalar"));   // SQLite 3.49.1
        }
        try (NetAssembly noda = NetAssembly.loadFolder(net, "NodaTime");
             NetObject zones = noda.type("NodaTime.DateTimeZoneProviders").get("Tzdb");
             NetObject paris = zones.call("get_Item", "Europe/Paris");
             NetObject utc = noda.type("NodaTime.Instant").call("FromUtc", 2024, 3, 31, 1, 30);
             NetObject local = utc.call("InZone", paris)) {
            System.out.println(local.call(String.class, "ToString"));       // 2024-03-31T03:30:00 Europe/Paris (+02)
        }
    }
}
