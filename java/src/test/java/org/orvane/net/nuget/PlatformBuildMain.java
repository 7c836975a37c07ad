package org.orvane.net.nuget;

import java.nio.file.Path;
import java.nio.file.Paths;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;

/**
 * Loads assemblies from the folder given as the first argument with
 * {@code loadFolder}, in the order the other arguments name them, and prints
 * which build of LoadingDep answered, after "<<platform>> ": for "LoadingDep", "direct: " and the
 * file it came from; for "LoadingUser", which needs LoadingDep, "origin: ".
 */
public final class PlatformBuildMain {
    private PlatformBuildMain() {}

    public static void main(String[] args) {
        Path dir = Paths.get(args[0]);
        for (int i = 1; i < args.length; i++) {
            if (args[i].equals("LoadingDep")) {
                try (NetAssembly dep = NetAssembly.loadFolder(dir, "LoadingDep")) {
                    System.out.println("<<platform>> direct: " + dep.type("LoadingDep.Origin").call(String.class, "Name") + " from "
                            + dep.get(String.class, "Location"));
                }
            } else {
                try (NetAssembly user = NetAssembly.loadFolder(dir, "LoadingUser");
                        NetObject u = user.newInstance("LoadingUser.User")) {
                    System.out.println("<<platform>> origin: " + u.call(String.class, "DepOrigin"));
                }
            }
        }
    }
}
