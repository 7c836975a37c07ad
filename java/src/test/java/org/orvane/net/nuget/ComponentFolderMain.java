package org.orvane.net.nuget;

import java.nio.file.Path;
import java.nio.file.Paths;
import org.orvane.net.NetException;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;

/**
 * Loads Microsoft.Data.Sqlite from a published folder (the second argument)
 * one way (the first: "folder", "deps", "component" or "file") and runs a
 * query in an in-memory database. Prints "sqlite: " and the result, or
 * "failed: " with the type and message of the innermost .NET exception;
 * "component" then also calls the published component's own code, which
 * uses the same assembly through the folder's context.
 */
public final class ComponentFolderMain {
    private ComponentFolderMain() {}

    public static void main(String[] args) {
        String way = args[0];
        Path folder = Paths.get(args[1]);
        Path deps = folder.resolve("Published.deps.json");
        try (NetAssembly sqlite = switch (way) {
                    case "folder", "component" -> NetAssembly.loadFolder(folder, "Microsoft.Data.Sqlite");
                    case "deps" -> NetAssembly.loadComponent(deps, "Microsoft.Data.Sqlite");
                    case "file" -> NetAssembly.loadFile(folder.resolve("Microsoft.Data.Sqlite.dll"));
                    default -> throw new IllegalArgumentException(way);
                }) {
            System.out.println("location: " + sqlite.get(String.class, "Location"));
            query(sqlite, way, deps);
        } catch (NetException e) {
            Throwable inner = e;
            while (inner.getCause() instanceof NetException) inner = inner.getCause();
            NetException n = (NetException) inner;
            System.out.println("failed: " + n.getNetType() + ": " + n.getMessage().replace('\n', ' '));
        }
    }

    private static void query(NetAssembly sqlite, String way, Path deps) {
        try (NetObject db = sqlite.newInstance("Microsoft.Data.Sqlite.SqliteConnection", "Data Source=:memory:");
                NetObject query = db.call("CreateCommand")) {
            db.call(void.class, "Open");
            query.set("CommandText", "select 'SQLite ' || sqlite_version()");
            System.out.println("sqlite: " + query.call(String.class, "ExecuteScalar"));
            if (way.equals("component")) {
                try (NetAssembly published = NetAssembly.loadComponent(deps)) {
                    System.out.println("component: "
                            + published.type("Published.Cities").call(String.class, "Largest", "Data Source=:memory:"));
                }
            }
        }
    }
}
