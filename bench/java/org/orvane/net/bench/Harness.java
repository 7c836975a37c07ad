package org.orvane.net.bench;

import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * Runs {@link Fork} in several separate JVMs for every backend given and
 * prints one Markdown table: for each backend and operation, the median over
 * the forks of its ns per call, and the median over the forks of its ratio
 * to the empty JNI call of the same fork. The forks of the backends take
 * turns, so a change of machine load falls on all of them alike.
 *
 * <p>System properties: bench.forks (default 5), bench.java, bench.classpath,
 * bench.libraries ("label=path" pairs, comma-separated: the bridge's native
 * libraries, each labelled by its runtime, and a second build's by its
 * runtime and "(base)"), bench.tinylib, bench.fixture, bench.unmanagedEntry
 * (the .NET-compiled assembly of the CoreCLR runtime-entry floor), and
 * optionally bench.server (the comparator's server command, its words
 * separated by the path separator) and bench.rows ("raw": only the raw
 * natives' rows, floors, margins and scaling; "callbacks": only the calls
 * from .NET into Java and their floors).
 */
public final class Harness {
    static final String EMPTY = "empty JNI call";
    static final String EIGHT = ", 8 threads";
    static final String THROUGHPUT = ": throughput on 8 threads / on 1 thread";
    static final String MIB = "1 MiB";
    static final double MIB_BYTES = 1 << 20;

    private Harness() {}

    public static void main(String[] args) throws IOException, InterruptedException {
        int forks = Integer.getInteger("bench.forks", 5);
        Map<String, String> libraries = new LinkedHashMap<>();
        for (String pair : require("bench.libraries").split(",")) {
            int eq = pair.indexOf('=');
            libraries.put(pair.substring(0, eq), pair.substring(eq + 1));
        }
        String server = System.getProperty("bench.server", "");

        // runtime -> operation -> one figure per fork, for ns and for the ratio
        Map<String, Map<String, List<Double>>> ns = new LinkedHashMap<>();
        Map<String, Map<String, List<Double>>> ratios = new LinkedHashMap<>();
        for (int f = 1; f <= forks; f++) {
            for (Map.Entry<String, String> lib : libraries.entrySet()) {
                String runtime = lib.getKey();
                System.err.printf("fork %d of %d, %s%n", f, forks, runtime);
                List<String> cmd = new ArrayList<>(List.of(require("bench.java"), "-cp", require("bench.classpath"),
                        "-Dorg.orvane.net.library=" + lib.getValue(),
                        "-Dbench.unmanagedEntry=" + System.getProperty("bench.unmanagedEntry", ""),
                        "-Dbench.rows=" + System.getProperty("bench.rows", ""),
                        Fork.class.getName(), require("bench.tinylib"), require("bench.fixture")));
                if (!server.isEmpty()) cmd.addAll(List.of(server.split(File.pathSeparator)));
                Map<String, Double> ratioRows = new LinkedHashMap<>();
                Map<String, Double> fork = runFork(cmd, runtime, f, ratioRows);
                Double empty = fork.get(EMPTY);
                Map<String, List<Double>> n = ns.computeIfAbsent(runtime, k -> new LinkedHashMap<>());
                Map<String, List<Double>> r = ratios.computeIfAbsent(runtime, k -> new LinkedHashMap<>());
                for (Map.Entry<String, Double> e : fork.entrySet()) {
                    n.computeIfAbsent(e.getKey(), k -> new ArrayList<>()).add(e.getValue());
                    r.computeIfAbsent(e.getKey(), k -> new ArrayList<>()).add(e.getValue() / empty);
                    String op = e.getKey();
                    if (op.endsWith(EIGHT) && fork.containsKey(op.substring(0, op.length() - EIGHT.length()))) {
                        String one = op.substring(0, op.length() - EIGHT.length());
                        r.computeIfAbsent(one + THROUGHPUT, k -> new ArrayList<>()).add(fork.get(one) / e.getValue());
                    }
                }
                for (Map.Entry<String, Double> e : ratioRows.entrySet())
                    r.computeIfAbsent(e.getKey(), k -> new ArrayList<>()).add(e.getValue());
            }
        }

        System.out.printf("Median of %d forks (separate JVMs) per backend; in each, the median of %d timed batches of "
                + "about %d ms after %d ms of warm-up. Ratio: the median over the forks of the fork's ns per call over its "
                + "own empty JNI call. Rows \"N threads\": wall-clock time over the calls of all threads. A throughput "
                + "row is the one-thread ns per call over the 8-thread one (fork by fork). A margin row is the "
                + "operation's time over its combined floor (its JNI reads, the runtime entry, and deleteHelper(0) where "
                + "it releases, as one loop), the median of %d pairs of batches timed in turns, fork by fork. Rows \"api: ...\" use the Java API, rows \"natives: ...\" do the same work "
                + "with the raw natives; MB/s for the rows that move 1 MiB. "
                + "The loopback server runs on Mono.%n%n", forks, Fork.BATCHES, Fork.BATCH_NS / 1_000_000, Fork.WARMUP_NS / 1_000_000, Fork.PAIRS);
        System.out.println("| Runtime | Operation | ns per call | Ratio to the empty JNI call | MB/s |");
        System.out.println("|---|---|---:|---:|---:|");
        for (String runtime : ns.keySet()) {
            for (Map.Entry<String, List<Double>> e : ratios.get(runtime).entrySet()) {
                List<Double> figures = ns.get(runtime).get(e.getKey());
                String nsText = figures == null ? "–" : format(median(figures));
                String ratioFormat = figures == null ? "%.2f" : "%.1f"; // a ratio row alone: margins, scalings
                // A row that moves 1 MiB a call also gives its bytes per second (MB: 10^6 bytes).
                String rate = figures != null && e.getKey().contains(MIB)
                        ? String.format(Locale.ROOT, "%.0f", MIB_BYTES / median(figures) * 1000) : "–";
                System.out.printf(Locale.ROOT, "| %s | %s | %s | " + ratioFormat + " | %s |%n", runtime, e.getKey(), nsText,
                        median(e.getValue()), rate);
            }
        }
    }

    /** The fork's ns per call by operation; its rows that are ratios alone go into ratioRows. */
    private static Map<String, Double> runFork(List<String> cmd, String runtime, int f, Map<String, Double> ratioRows)
            throws IOException, InterruptedException {
        Map<String, Double> fork = new LinkedHashMap<>();
        Process p = new ProcessBuilder(cmd).redirectError(ProcessBuilder.Redirect.INHERIT)
                .redirectInput(new File("/dev/null")).start();
        try (BufferedReader out = new BufferedReader(new InputStreamReader(p.getInputStream(), StandardCharsets.UTF_8))) {
            for (String line; (line = out.readLine()) != null;) {
                String[] parts = line.split("\t");
                if (parts.length == 3 && parts[0].equals("RESULT")) fork.put(parts[1], Double.parseDouble(parts[2]));
                if (parts.length == 3 && parts[0].equals("RATIO")) ratioRows.put(parts[1], Double.parseDouble(parts[2]));
            }
        }
        int rc = p.waitFor();
        if (rc != 0 || !fork.containsKey(EMPTY)) {
            System.err.println("fork " + f + " (" + runtime + ") exited with " + rc);
            System.exit(1);
        }
        return fork;
    }

    private static String format(double ns) {
        return ns < 100 ? String.format(Locale.ROOT, "%.1f", ns) : String.format(Locale.ROOT, "%.0f", ns);
    }

    private static String require(String property) {
        String v = System.getProperty(property);
        if (v == null) throw new IllegalArgumentException("system property " + property + " is not set");
        return v;
    }

    private static double median(List<Double> values) {
        return Fork.median(values.stream().mapToDouble(Double::doubleValue).toArray());
    }
}
