package org.orvane.net.creation;

import static org.junit.jupiter.api.Assertions.assertFalse;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;

/**
 * Runs a main class in a new JVM whose working directory is given: the
 * runtime takes the directory it starts in as its application base. Same
 * library, fixtures and JVM mode as the running suite; a JNI warning fails.
 */
final class JvmInDirectory {
    private JvmInDirectory() {}

    /** The child's standard output; a non-zero exit fails the test. */
    static String run(Path directory, Class<?> mainClass, String... args) {
        String mode = System.getProperty("bexil.jvmMode", "plain");
        List<String> cmd = new ArrayList<>();
        cmd.add(System.getProperty("bexil.java", "java"));
        if (!mode.equals("plain")) cmd.add("-Xcheck:jni");
        for (String p : new String[] {"org.orvane.net.library", "bexil.fixtures", "bexil.testClasspath",
                "bexil.java", "bexil.jvmMode"}) {
            String v = System.getProperty(p);
            if (v != null) cmd.add("-D" + p + "=" + v);
        }
        cmd.add("-cp");
        cmd.add(System.getProperty("bexil.testClasspath", System.getProperty("java.class.path")));
        cmd.add(mainClass.getName());
        cmd.addAll(List.of(args));
        try {
            Path out = Files.createTempFile("bexil-out", ".txt");
            try {
                ProcessBuilder pb = new ProcessBuilder(cmd).directory(directory.toFile());
                if (mode.startsWith("jsig:")) pb.environment().put("LD_PRELOAD", mode.substring(5));
                pb.redirectErrorStream(true).redirectOutput(out.toFile()).redirectInput(new File("/dev/null"));
                Process p = pb.start();
                if (!p.waitFor(300, TimeUnit.SECONDS)) {
                    p.destroyForcibly();
                    throw new AssertionError("child JVM did not finish in 300 s: " + cmd);
                }
                String all = Files.readString(out, StandardCharsets.UTF_8);
                assertFalse(all.contains("WARNING in native method") || all.contains("FATAL ERROR in native method"),
                        () -> "-Xcheck:jni reported a problem in the child JVM:\n" + all);
                if (p.exitValue() != 0) throw new AssertionError("child JVM exit " + p.exitValue() + ":\n" + all);
                return all;
            } finally {
                Files.deleteIfExists(out);
            }
        } catch (IOException e) {
            throw new AssertionError("cannot start child JVM " + cmd, e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new AssertionError(e);
        }
    }
}
