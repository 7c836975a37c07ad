package org.orvane.net.foundation;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.stream.Collectors;
import java.util.stream.Stream;

/**
 * Uses the bridge from its jar, then lists what the unpacking left in a
 * directory ("left| NAMES", comma-separated). Arguments: the directory to
 * list, and "exit" to end normally or "halt" to end as a crash does, with
 * no shutdown hooks.
 */
public final class BundledLibraryMain {
    public static void main(String[] args) throws IOException {
        org.orvane.net.Object bridge = new org.orvane.net.Object();
        long h = bridge.nativeString("from the jar");
        String text = new org.orvane.net.Object(h).invokeForString("Clone");
        bridge.deleteHelper(h);
        System.out.println("text| " + text);
        try (Stream<Path> left = Files.list(Path.of(args[0]))) {
            System.out.println("left| " + left.map(p -> p.getFileName().toString()).collect(Collectors.joining(",")));
        }
        System.out.flush();
        if (args[1].equals("halt")) Runtime.getRuntime().halt(0);
    }
}
