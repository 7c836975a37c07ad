package org.orvane.net.host;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.stream.Stream;
import org.orvane.net.testing.Bridge;

/**
 * Makes two calls and prints, for each, "<<call>>ok" or the exception's class
 * and message; then how many of the bridge's own files ("bexil-*") are left
 * in the directory given as argument. (CoreCLR keeps its debugger pipes and
 * diagnostics socket there while it runs.) A second argument "release"
 * makes each call deleteHelper(0) instead of a string made and released.
 */
public final class RuntimeStartMain {
    public static void main(String[] args) throws IOException {
        boolean releaseOnly = args.length > 1 && args[1].equals("release");
        for (int i = 0; i < 2; i++) {
            try {
                if (releaseOnly) Bridge.BRIDGE.deleteHelper(0);
                else Bridge.release(Bridge.BRIDGE.nativeString("x"));
                System.out.println("<<call>>ok");
            } catch (RuntimeException e) {
                System.out.println("<<call>>" + e.getClass().getName() + ": " + e.getMessage().replace('\n', ' '));
            }
        }
        try (Stream<Path> left = Files.list(Path.of(args[0]))) {
            System.out.println("<<left>>" + left.filter(p -> p.getFileName().toString().startsWith("bexil-")).count());
        }
    }
}
