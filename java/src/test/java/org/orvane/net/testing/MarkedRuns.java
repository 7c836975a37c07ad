package org.orvane.net.testing;

import java.nio.charset.StandardCharsets;
import java.util.Base64;
import java.util.HashMap;
import java.util.Map;
import org.orvane.net.NetException;

/**
 * Calls run one by one in a JVM of its own, each between marker lines on
 * standard output ("<<< name", ">>> name"), so that whatever the bridge
 * writes to the console for that call stands between them; each outcome is
 * reported on standard error as "OUTCOME name base64(outcome)".
 */
public final class MarkedRuns {
    private MarkedRuns() {}

    /**
     * Runs call between its markers and reports its outcome: "none", or the
     * class, the .NET type (empty unless a NetException) and the message of
     * what it raised, one per line.
     */
    public static void run(String name, Runnable call) {
        System.out.println("<<< " + name);
        String outcome;
        try {
            call.run();
            outcome = "none";
        } catch (Throwable e) {
            String netType = e instanceof NetException ? ((NetException) e).getNetType() : "";
            outcome = e.getClass().getName() + "\n" + netType + "\n" + e.getMessage();
        }
        System.out.println(">>> " + name);
        System.err.println("OUTCOME " + name + " " + Base64.getEncoder().encodeToString(outcome.getBytes(StandardCharsets.UTF_8)));
    }

    /** The outcomes reported on a child's standard error, by name, each split into its lines. */
    public static Map<String, String[]> outcomes(String stderr) {
        Map<String, String[]> outcomes = new HashMap<>();
        for (String line : stderr.split("\n")) {
            if (!line.startsWith("OUTCOME ")) continue;
            int last = line.lastIndexOf(' ');
            String text = new String(Base64.getDecoder().decode(line.substring(last + 1)), StandardCharsets.UTF_8);
            outcomes.put(line.substring(8, last), text.split("\n", 3));
        }
        return outcomes;
    }

    /** What the marker lines of name enclose on standard output; null if they are missing. */
    public static String between(String stdout, String name) {
        String begin = "<<< " + name + "\n";
        int from = stdout.indexOf(begin);
        int to = stdout.indexOf(">>> " + name + "\n");
        return from < 0 || to < from ? null : stdout.substring(from + begin.length(), to);
    }
}
