package org.orvane.net.creation;

import java.nio.file.Path;
import org.orvane.net.testing.FreshJvm;

/** Runs a main class in a new JVM whose working directory, the runtime's application base, is given. */
final class JvmInDirectory {
    private JvmInDirectory() {}

    /** The child's standard output and error; a non-zero exit fails the test. */
    static String run(Path directory, Class<?> mainClass, String... args) {
        FreshJvm.Result r = FreshJvm.runIn(directory, mainClass, args);
        if (r.exitCode != 0) throw new AssertionError("child JVM failed: " + r);
        return r.stdout + r.stderr;
    }
}
