package org.orvane.net.nuget;

import java.nio.file.Paths;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;

/**
 * Loads LoadingUser from the folder given as the argument with
 * {@code loadFolder} and prints "origin: " and which build of its
 * dependency LoadingDep answered.
 */
public final class PlatformBuildMain {
    private PlatformBuildMain() {}

    public static void main(String[] args) {
        try (NetAssembly user = NetAssembly.loadFolder(Paths.get(args[0]), "LoadingUser");
                NetObject u = user.newInstance("LoadingUser.User")) {
            System.out.println("origin: " + u.call(String.class, "DepOrigin"));
        }
    }
}
