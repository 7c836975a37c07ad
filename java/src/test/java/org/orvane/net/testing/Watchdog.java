package org.orvane.net.testing;

import java.util.Map;

/**
 * For the main class of a child JVM that could hang: past its time limit it
 * prints every thread's stack to standard error and ends the JVM with exit
 * code 3, so the test fails with the dump instead of waiting.
 */
public final class Watchdog {
    public static final int EXIT_CODE = 3;

    private Watchdog() {}

    public static void start(long limitMillis) {
        Thread t = new Thread(() -> {
            try {
                Thread.sleep(limitMillis);
            } catch (InterruptedException e) {
                return;
            }
            StringBuilder b = new StringBuilder("watchdog: still running after " + limitMillis + " ms\n");
            for (Map.Entry<Thread, StackTraceElement[]> e : Thread.getAllStackTraces().entrySet()) {
                b.append('"').append(e.getKey().getName()).append("\" ").append(e.getKey().getState()).append('\n');
                for (StackTraceElement f : e.getValue()) b.append("    at ").append(f).append('\n');
            }
            System.err.print(b);
            System.err.flush();
            Runtime.getRuntime().halt(EXIT_CODE);
        }, "watchdog");
        t.setDaemon(true);
        t.start();
    }
}
