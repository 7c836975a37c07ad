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
 * Runs {@link Fork} in several separate JVMs and prints, as a Markdown
 * table, the median over the forks of each operation's ns per call and its
 * ratio to the empty JNI call of the same run.
 *
 * <p>System properties: bench.forks (default 5), bench.java, bench.classpath,
 * bench.library (the bridge's native library), bench.tinylib, bench.fixture.
 */
public final class Harness {
    private Harness() {}

    public static void main(String[] args) throws IOException, InterruptedException {
        int forks = Integer.getInteger("bench.forks", 5);
        List<String> cmd = List.of(require("bench.java"), "-cp", require("bench.classpath"),
                "-Dorg.orvane.net.library=" + require("bench.library"), Fork.class.getName(), require("bench.tinylib"),
                require("bench.fixture"));

        Map<String, List<Double>> results = new LinkedHashMap<>();
        for (int f = 1; f <= forks; f++) {
            System.err.printf("fork %d of %d%n", f, forks);
            Process p = new ProcessBuilder(cmd).redirectError(ProcessBuilder.Redirect.INHERIT)
                    .redirectInput(new File("/dev/null")).start();
            try (BufferedReader out = new BufferedReader(new InputStreamReader(p.getInputStream(), StandardCharsets.UTF_8))) {
                for (String line; (line = out.readLine()) != null;) {
                    String[] parts = line.split("\t");
                    if (parts.length == 3 && parts[0].equals("RESULT")) {
                        results.computeIfAbsent(parts[1], k -> new ArrayList<>()).add(Double.parseDouble(parts[2]));
                    }
                }
            }
            int rc = p.waitFor();
            if (rc != 0) {
                System.err.println("fork " + f + " exited with " + rc);
                System.exit(1);
            }
        }

        double empty = median(results.get("empty JNI call"));
        System.out.printf("Median of %d forks (separate JVMs); in each, the median of %d timed batches of about %d ms "
                + "after %d ms of warm-up.%n%n", forks, Fork.BATCHES, Fork.BATCH_NS / 1_000_000, Fork.WARMUP_NS / 1_000_000);
        System.out.println("| Operation | ns per call | Ratio to the empty JNI call |");
        System.out.println("|---|---:|---:|");
        for (Map.Entry<String, List<Double>> e : results.entrySet()) {
            double ns = median(e.getValue());
            System.out.printf(Locale.ROOT, "| %s | %s | %.1f |%n", e.getKey(), ns < 100 ? String.format(Locale.ROOT, "%.1f", ns)
                    : String.format(Locale.ROOT, "%.0f", ns), ns / empty);
        }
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
