package org.orvane.net.testing;

import static org.junit.jupiter.api.Assertions.assertFalse;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;

/**
 * Runs a main class in a new JVM with the same library, fixtures and JVM
 * mode (-Xcheck:jni, libjsig.so) as the running suite, for behaviour that is
 * process-wide. Any JNI warning in the child's output fails the test.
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

        /**
         * What follows mark on each line of standard output that holds it.
         * The child writes each line whole, but under -Xcheck:jni the JVM's
         * own warnings (such as "SIGSEGV handler modified!") may have left a
         * line unfinished just before it, so a mark need not start its line.
         */
        public List<String> marked(String mark) {
            List<String> found = new ArrayList<>();
            for (String line : lines()) {
                int at = line.indexOf(mark);
                if (at >= 0) found.add(line.substring(at + mark.length()));
            }
            return found;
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
        return new Launch(mainClass).args(args).run();
    }

    /** Runs mainClass with extra JVM options before the class name. */
    public static Result run(List<String> jvmOptions, Class<?> mainClass, String... args) {
        return new Launch(mainClass).jvmOptions(jvmOptions).args(args).run();
    }

    /** Runs mainClass in the given working directory (the runtime's application base). */
    public static Result runIn(Path workingDirectory, Class<?> mainClass, String... args) {
        return new Launch(mainClass).directory(workingDirectory).args(args).run();
    }

    /** Runs mainClass with a time limit of its own, in seconds. */
    public static Result runWithin(int limitSeconds, Class<?> mainClass, String... args) {
        return new Launch(mainClass).limitSeconds(limitSeconds).args(args).run();
    }

    /**
     * Runs mainClass the way an application does: from the bridge's jar, with
     * no library path given, so the loader unpacks the copy inside the jar.
     */
    public static Result runFromJar(List<String> jvmOptions, Class<?> mainClass, String... args) {
        return new Launch(mainClass).fromJar().jvmOptions(jvmOptions).args(args).run();
    }

    /**
     * One child JVM: its options, environment and time limit. A child that
     * outlives its limit is a hang: the test fails with the child's output,
     * its Java thread dump (SIGQUIT) and, where gdb exists, its native stacks.
     */
    public static final class Launch {
        private final Class<?> mainClass;
        private final List<String> jvmOptions = new ArrayList<>();
        private final Map<String, String> environment = new HashMap<>();
        private final List<String> unsetEnvironment = new ArrayList<>();
        private final List<String> droppedProperties = new ArrayList<>();
        private final List<String> args = new ArrayList<>();
        private Path directory;
        private int limitSeconds = DEFAULT_LIMIT_SECONDS;
        private boolean fromJar;
        private Path jar;
        private final List<String> launcher = new ArrayList<>();

        public Launch(Class<?> mainClass) {
            this.mainClass = mainClass;
        }

        public Launch jvmOptions(List<String> options) {
            jvmOptions.addAll(options);
            return this;
        }

        public Launch jvmOption(String option) {
            jvmOptions.add(option);
            return this;
        }

        /** Leaves out one of the suite's system properties that the child would otherwise get. */
        public Launch withoutProperty(String name) {
            droppedProperties.add(name);
            return this;
        }

        public Launch env(String name, String value) {
            environment.put(name, value);
            return this;
        }

        public Launch unsetEnv(String name) {
            unsetEnvironment.add(name);
            return this;
        }

        public Launch directory(Path workingDirectory) {
            directory = workingDirectory;
            return this;
        }

        /** From the bridge's jar, with no library path given. */
        public Launch fromJar() {
            fromJar = true;
            return this;
        }

        /** From another jar of the bridge (a modified copy), with no library path given. */
        public Launch fromJar(Path bridgeJar) {
            fromJar = true;
            jar = bridgeJar;
            return this;
        }

        /** Starts the JVM through a launcher command, e.g. one that restricts its system calls. */
        public Launch launcher(String... command) {
            launcher.addAll(List.of(command));
            return this;
        }

        public Launch limitSeconds(int seconds) {
            limitSeconds = seconds;
            return this;
        }

        public Launch args(String... values) {
            args.addAll(List.of(values));
            return this;
        }

        public Result run() {
            String java = System.getProperty("bexil.java", "java");
            String mode = System.getProperty("bexil.jvmMode", "plain");
            List<String> cmd = new ArrayList<>(launcher);
            cmd.add(java);
            if (!mode.equals("plain")) cmd.add("-Xcheck:jni");
            for (String p : new String[] {"org.orvane.net.library", "org.orvane.net.runtime", "bexil.runtime",
                    "bexil.fixtures", "bexil.testClasspath", "bexil.java", "bexil.jvmMode", "bexil.jar",
                    "bexil.testClasses", "bexil.faultLibrary", "bexil.withoutProcessVmReadv"}) {
                String v = System.getProperty(p);
                if (v != null && !(fromJar && p.equals("org.orvane.net.library")) && !droppedProperties.contains(p))
                    cmd.add("-D" + p + "=" + v);
            }
            cmd.addAll(jvmOptions);
            cmd.add("-cp");
            cmd.add(fromJar ? jarClasspath(jar)
                    : System.getProperty("bexil.testClasspath", System.getProperty("java.class.path")));
            cmd.add(mainClass.getName());
            cmd.addAll(args);
            try {
                Path out = Files.createTempFile("bexil-out", ".txt");
                Path err = Files.createTempFile("bexil-err", ".txt");
                try {
                    ProcessBuilder pb = new ProcessBuilder(cmd);
                    if (directory != null) pb.directory(directory.toFile());
                    Map<String, String> env = pb.environment();
                    if (mode.startsWith("jsig:")) {
                        String jsig = mode.substring(5);
                        String current = env.getOrDefault("LD_PRELOAD", "");
                        if (!current.contains(jsig)) env.put("LD_PRELOAD", current.isEmpty() ? jsig : current + ":" + jsig);
                    }
                    for (String name : unsetEnvironment) env.remove(name);
                    env.putAll(environment);
                    pb.redirectOutput(out.toFile()).redirectError(err.toFile()).redirectInput(new File("/dev/null"));
                    Process p = pb.start();
                    if (!p.waitFor(limitSeconds, TimeUnit.SECONDS)) {
                        String nativeStacks = dumpHung(p);
                        throw new AssertionError("child JVM did not finish in " + limitSeconds + " s: " + cmd
                                + "\n--- stdout (with the JVM's thread dump) ---\n" + read(out)
                                + "\n--- stderr ---\n" + read(err) + "\n--- native stacks ---\n" + nativeStacks);
                    }
                    Result r = new Result(p.exitValue(), read(out), read(err));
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
    }

    private static String jarClasspath(Path otherJar) {
        String jar = otherJar != null ? otherJar.toString() : System.getProperty("bexil.jar");
        String testClasses = System.getProperty("bexil.testClasses");
        if (jar == null || testClasses == null)
            throw new IllegalStateException("system properties bexil.jar and bexil.testClasses are not set");
        return jar + File.pathSeparator + testClasses;
    }

    private static String read(Path file) throws IOException {
        return Files.readString(file, StandardCharsets.UTF_8);
    }

    // Asks a hung child for its Java thread dump and its native stacks, then ends it.
    private static String dumpHung(Process p) throws IOException, InterruptedException {
        String pid = Long.toString(p.pid());
        StringBuilder stacks = new StringBuilder();
        capture(stacks, 10, "kill", "-QUIT", pid);
        Thread.sleep(3000);
        if (new File("/usr/bin/gdb").canExecute()) {
            capture(stacks, 60, "gdb", "-batch", "-p", pid, "-ex", "thread apply all bt 30");
        } else {
            stacks.append("(gdb is not installed)");
        }
        p.destroyForcibly();
        p.waitFor(30, TimeUnit.SECONDS);
        return stacks.toString();
    }

    private static void capture(StringBuilder into, int seconds, String... cmd) throws IOException, InterruptedException {
        Path log = Files.createTempFile("bexil-dump", ".txt");
        try {
            Process q = new ProcessBuilder(cmd).redirectErrorStream(true).redirectOutput(log.toFile())
                    .redirectInput(new File("/dev/null")).start();
            if (!q.waitFor(seconds, TimeUnit.SECONDS)) q.destroyForcibly();
            into.append(read(log));
        } finally {
            Files.deleteIfExists(log);
        }
    }
}
