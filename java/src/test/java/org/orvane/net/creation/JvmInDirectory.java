package org.orvane.net.creation;

import java.nio.file.Path;
import org.orvane.net.testing.FreshJvm;

/** Runs a main class in a new JVM whose working directory, the runtime's application base, is given. */
final class JvmInDirectory {
    private JvmInDirectory() {}

    /** The child's standard output and error; a non-zero exit fails the test. */
    static String run(Path directory, Class<?> mainClass, String... args) {
        return run(directory, java.util.List.of(), mainClass, args);
    }

    /** As run, with JVM options of its own. */
    static String run(Path directory, java.util.List<String> jvmOptions, Class<?> mainClass, String... args) {
        FreshJvm.Result r = new FreshJvm.Launch(mainClass).directory(directory).jvmOptions(jvmOptions).args(args).run();
        if (r.exitCode != 0) throw new AssertionError("child JVM failed: " + r);
        return r.stdout + r.stderr;
    }
}
