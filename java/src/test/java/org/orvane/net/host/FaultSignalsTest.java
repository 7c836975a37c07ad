package org.orvane.net.host;

import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;

/**
 * Every fault signal the JVM uses stays the JVM's once the runtime runs, on
 * a thread that has called .NET and on one that never has: Java's own faults
 * become their Java exceptions, .NET's own become NetExceptions, and a crash
 * of the JVM writes its whole crash report (hs_err, ending with "END."). Each
 * case runs in a JVM of its own, in the suite's set-up (plain, -Xcheck:jni,
 * libjsig.so).
 */
class FaultSignalsTest {
    private static final String[] RECOVERED = {"divzero", "sigbus", "npe", "managed-npe", "managed-divzero"};
    // Each crash and the signal its report names.
    private static final String[][] CRASHES = {
        {"crash", "SIGSEGV"}, {"native-segv", "SIGSEGV"}, {"native-ill", "SIGILL"},
        {"raise-BUS", "SIGBUS"}, {"raise-FPE", "SIGFPE"},
    };
    private static final String[] THREADS = {"fresh", "called"};

    @Test
    void faultsGoToTheirOwnersAndCrashesKeepTheJvmsReport() throws Exception {
        List<String> failures = new ArrayList<>();
        ExecutorService pool = Executors.newFixedThreadPool(4);
        try {
            List<Future<String>> cases = new ArrayList<>();
            for (String thread : THREADS) {
                for (String fault : RECOVERED) cases.add(pool.submit(() -> recovered(fault, thread)));
                for (String[] crash : CRASHES) cases.add(pool.submit(() -> crash(crash[0], crash[1], thread)));
            }
            for (Future<String> c : cases) {
                String failure = c.get();
                if (failure != null) failures.add(failure);
            }
        } finally {
            pool.shutdownNow();
        }
        assertTrue(failures.isEmpty(), () -> failures.size() + " case(s) failed:\n" + String.join("\n\n", failures));
    }

    // null when the fault became its exception every time and the JVM went on.
    private static String recovered(String fault, String thread) throws IOException {
        Path dir = Files.createTempDirectory("bexil-fault");
        try {
            FreshJvm.Result r = launch(dir, fault, thread);
            int repeats = fault.startsWith("managed-") ? FaultSignalsMain.REPEATS / 10 : FaultSignalsMain.REPEATS;
            String expected = fault + " " + thread + " " + repeats;
            if (r.exitCode == 0 && r.marked("<<caught>>").equals(List.of(expected)) && crashReport(dir) == null)
                return null;
            return fault + " on a " + thread + " thread: expected <<caught>>" + expected + "\n" + r;
        } finally {
            delete(dir);
        }
    }

    // null when the JVM crashed of the signal and wrote its whole report.
    private static String crash(String fault, String signal, String thread) throws IOException {
        Path dir = Files.createTempDirectory("bexil-fault");
        try {
            FreshJvm.Result r = launch(dir, fault, thread);
            Path report = crashReport(dir);
            String text = report == null ? "" : Files.readString(report);
            String head = text.lines().limit(8).reduce("", (a, b) -> a + b + "\n");
            if (r.exitCode != 0 && head.contains(signal) && text.stripTrailing().endsWith("END.")) return null;
            return fault + " on a " + thread + " thread: expected a whole crash report of " + signal
                    + (report == null ? ", found none" : ", found " + text.lines().count() + " lines:\n" + head)
                    + "\n" + r;
        } finally {
            delete(dir);
        }
    }

    private static FreshJvm.Result launch(Path dir, String fault, String thread) {
        return new FreshJvm.Launch(FaultSignalsMain.class)
                .jvmOption("-XX:ErrorFile=" + dir.resolve("hs_err_pid%p.log"))
                .jvmOption("-XX:-CreateCoredumpOnCrash")
                .directory(dir)
                .limitSeconds(120)
                .args(fault, thread)
                .run();
    }

    private static Path crashReport(Path dir) throws IOException {
        try (Stream<Path> files = Files.list(dir)) {
            return files.filter(p -> p.getFileName().toString().startsWith("hs_err_pid")).findFirst().orElse(null);
        }
    }

    private static void delete(Path dir) throws IOException {
        try (Stream<Path> files = Files.list(dir)) {
            for (Path p : (Iterable<Path>) files::iterator) Files.deleteIfExists(p);
        }
        Files.deleteIfExists(dir);
    }
}
