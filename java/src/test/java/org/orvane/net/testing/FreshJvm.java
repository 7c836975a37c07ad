package org.orvane.net.testing;

import static org.junit.jupiter.api.Assertions.assertFalse;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.function.Consumer;

/**
 * Runs a main class in a new JVM with the same library, fixtures and JVM
 * mode (-Xcheck:jni, libjsig.so) as the running suite, for behaviour that is
 * process-wide. Any JNI warning in the child's output fails the test. A child
 * that outlives its time limit is killed after its thread dump is taken.
 */
public final class FreshJvm {
    public static final class Result {
        public final int exitCode;
        public final String stdout;
        public final String stderr;

        Result(int exitCode, String stdout, String stderr) {
            this.exitCode = exitCode;
            this.stdout = stdout;
            this.stderr = stderr;
        }

        /** The lines of standard output. */
        public List<String> lines() {
            return stdout.isEmpty() ? List.of() : List.of(stdout.split("\n", -1));
        }

        @Override
        public String toString() {
            return "exit " + exitCode + "\n--- stdout ---\n" + stdout + "\n--- stderr ---\n" + stderr;
        }
    }

    /** How long a child may run unless a test says otherwise. */
    public static final int DEFAULT_LIMIT_SECONDS = 300;

    private FreshJvm() {}

    public static Result run(Class<?> mainClass, String... args) {
        return run(List.of(), mainClass, args);
    }

    /** Runs mainClass with extra JVM options before the class name. */
    public static Result run(List<String> jvmOptions, Class<?> mainClass, String... args) {
        return run(null, jvmOptions, mainClass, args);
    }

    /** Runs mainClass in the given working directory (the runtime's application base). */
    public static Result runIn(Path workingDirectory, Class<?> mainClass, String... args) {
        return run(workingDirectory, List.of(), mainClass, args);
    }

    /** Runs mainClass with a time limit of its own, in seconds. */
    public static Result runWithin(int limitSeconds, Class<?> mainClass, String... args) {
        return run(null, List.of(), limitSeconds, c -> {}, mainClass, args);
    }

    /**
     * Runs mainClass the way an application does: from the bridge's jar, with
     * no library path given, so the loader unpacks the copy inside the jar.
     */
    public static Result runFromJar(List<String> jvmOptions, Class<?> mainClass, String... args) {
        String jar = System.getProperty("bexil.jar");
        String testClasses = System.getProperty("bexil.testClasses");
        if (jar == null || testClasses == null)
            throw new IllegalStateException("system properties bexil.jar and bexil.testClasses are not set");
        return run(null, jvmOptions, DEFAULT_LIMIT_SECONDS, cmd -> {
            cmd.removeIf(a -> a.startsWith("-Dorg.orvane.net.library="));
            int cp = cmd.indexOf("-cp");
            cmd.set(cp + 1, jar + File.pathSeparator + testClasses);
        }, mainClass, args);
    }

    private static Result run(Path workingDirectory, List<String> jvmOptions, Class<?> mainClass, String... args) {
        return run(workingDirectory, jvmOptions, DEFAULT_LIMIT_SECONDS, c -> {}, mainClass, args);
    }

    private static Result run(Path workingDirectory, List<String> jvmOptions, int limitSeconds,
            Consumer<List<String>> adjust, Class<?> mainClass, String... args) {
        String java = System.getProperty("bexil.java", "java");
        String mode = System.getProperty("bexil.jvmMode", "plain");
        List<String> cmd = new ArrayList<>();
        cmd.add(java);
        if (!mode.equals("plain")) cmd.add("-Xcheck:jni");
        for (String p : new String[] {"org.orvane.net.library", "bexil.fixtures", "bexil.testClasspath", "bexil.java",
                "bexil.jvmMode", "bexil.jar", "bexil.testClasses"}) {
            String v = System.getProperty(p);
            if (v != null) cmd.add("-D" + p + "=" + v);
        }
        cmd.addAll(jvmOptions);
        cmd.add("-cp");
        cmd.add(System.getProperty("bexil.testClasspath", System.getProperty("java.class.path")));
        adjust.accept(cmd);
        cmd.add(mainClass.getName());
        for (String a : args) cmd.add(a);
        try {
            Path out = Files.createTempFile("bexil-out", ".txt");
            Path err = Files.createTempFile("bexil-err", ".txt");
            try {
                ProcessBuilder pb = new ProcessBuilder(cmd);
                if (workingDirectory != null) pb.directory(workingDirectory.toFile());
                if (mode.startsWith("jsig:")) {
                    String jsig = mode.substring(5);
                    String current = pb.environment().getOrDefault("LD_PRELOAD", "");
                    if (!current.contains(jsig)) {
                        pb.environment().put("LD_PRELOAD", current.isEmpty() ? jsig : current + ":" + jsig);
                    }
                }
                pb.redirectOutput(out.toFile()).redirectError(err.toFile()).redirectInput(new File("/dev/null"));
                Process p = pb.start();
                if (!p.waitFor(limitSeconds, TimeUnit.SECONDS)) {
                    String dump = threadDump(p);
                    p.destroyForcibly();
                    p.waitFor(30, TimeUnit.SECONDS);
                    throw new AssertionError("child JVM did not finish in " + limitSeconds + " s: " + cmd
                            + "\n--- thread dump ---\n" + dump + "\n--- stdout ---\n" + read(out) + "\n--- stderr ---\n"
                            + read(err));
                }
                Result r = new Result(p.exitValue(), Files.readString(out, StandardCharsets.UTF_8),
                        Files.readString(err, StandardCharsets.UTF_8));
                String all = r.stdout + r.stderr;
                assertFalse(all.contains("WARNING in native method") || all.contains("FATAL ERROR in native method"),
                        () -> "-Xcheck:jni reported a problem in the child JVM:\n" + r);
                return r;
            } finally {
                Files.deleteIfExists(out);
                Files.deleteIfExists(err);
            }
        } catch (IOException e) {
            throw new AssertionError("cannot start child JVM " + cmd, e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new AssertionError(e);
        }
    }

    /** The Java threads of a running child, through jcmd beside the child's java. */
    private static String threadDump(Process p) {
        Path java = Path.of(System.getProperty("bexil.java", "java"));
        Path jcmd = java.getParent() == null ? Path.of("jcmd") : java.getParent().resolve("jcmd");
        try {
            Path dump = Files.createTempFile("bexil-dump", ".txt");
            try {
                Process d = new ProcessBuilder(jcmd.toString(), Long.toString(p.pid()), "Thread.print")
                        .redirectErrorStream(true).redirectOutput(dump.toFile()).start();
                if (!d.waitFor(30, TimeUnit.SECONDS)) d.destroyForcibly();
                return read(dump);
            } finally {
                Files.deleteIfExists(dump);
            }
        } catch (IOException e) {
            return "no thread dump: " + e;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return "no thread dump: interrupted";
        }
    }

    private static String read(Path file) {
        try {
            return Files.readString(file, StandardCharsets.UTF_8);
        } catch (IOException e) {
            return "(unreadable: " + e + ")";
        }
    }
}
