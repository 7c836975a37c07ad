package org.orvane.net.foundation;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.TreeSet;

/**
 * Makes one call through the bridge, then writes every bexil library mapped
 * into this process ("loaded| PATH", as /proc/self/maps names it), or the
 * loader's refusal ("error| MESSAGE"), into the file args[0]: under
 * -Xcheck:jni the JVM's own signal check writes to standard output at any
 * moment, in the middle of a line.
 */
public final class LoadedLibraryMain {
    public static void main(String[] args) throws IOException {
        try {
            org.orvane.net.Object bridge = new org.orvane.net.Object();
            bridge.deleteHelper(bridge.nativeString("loaded"));
        } catch (UnsatisfiedLinkError e) {
            Files.write(Path.of(args[0]), List.of("error| " + e.getMessage()));
            return;
        }
        TreeSet<String> mapped = new TreeSet<>();
        for (String line : Files.readAllLines(Path.of("/proc/self/maps"))) {
            int slash = line.indexOf('/');
            if (slash >= 0 && line.contains("libbexil-")) mapped.add("loaded| " + line.substring(slash));
        }
        Files.write(Path.of(args[0]), mapped);
    }
}
