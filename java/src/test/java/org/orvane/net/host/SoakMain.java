package org.orvane.net.host;

import static org.orvane.net.testing.Bridge.BRIDGE;

import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.atomic.AtomicLong;
import org.orvane.net.testing.Bridge;

/**
 * The soak run behind tests/soak/run: threads that mix implicit and explicit
 * Java exceptions, Java stack overflows, .NET exceptions, string round trips,
 * short-lived threads, and forced JVM and managed collections, for a given
 * number of minutes. Prints counts, failures and RSS every 30 seconds and at
 * the end. Arguments: minutes, threads.
 */
public final class SoakMain {
    static final AtomicLong rounds = new AtomicLong();
    static final AtomicLong javaExceptions = new AtomicLong();
    static final AtomicLong overflows = new AtomicLong();
    static final AtomicLong managedExceptions = new AtomicLong();
    static final AtomicLong calls = new AtomicLong();
    static final AtomicLong collections = new AtomicLong();
    static final AtomicLong shortThreads = new AtomicLong();
    static final ConcurrentLinkedQueue<Throwable> failures = new ConcurrentLinkedQueue<>();

    public static void main(String[] args) throws Exception {
        double minutes = Double.parseDouble(args[0]);
        int threads = Integer.parseInt(args[1]);
        org.orvane.net.Object assembly = Bridge.loadFixture("Foundation");
        long thrower = BRIDGE.createInstanceLib("Foundation.Thrower", assembly, new Object[0], new String[0]);
        long start = System.nanoTime();
        long deadline = start + (long) (minutes * 60e9);
        List<Thread> all = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int id = t;
            Thread th = new Thread(() -> work(id, assembly, thrower, deadline), "soak-" + t);
            all.add(th);
            th.start();
        }
        while (System.nanoTime() < deadline) {
            Thread.sleep(Math.min(30_000, Math.max(1, (deadline - System.nanoTime()) / 1_000_000)));
            status(start);
        }
        for (Thread th : all) th.join();
        Bridge.release(thrower, assembly.plongObj);
        System.err.print("final: ");
        status(start);
        for (Throwable f : failures) f.printStackTrace();
        System.exit(failures.isEmpty() ? 0 : 1);
    }

    static void work(int id, org.orvane.net.Object assembly, long thrower, long deadline) {
        try {
            for (long round = 0; System.nanoTime() < deadline; round++) {
                Faults.implicitNullPointers(500);
                javaExceptions.addAndGet(500);
                try {
                    throw new IllegalStateException("explicit " + round);
                } catch (IllegalStateException e) {
                    javaExceptions.incrementAndGet();
                }
                if (round % 50 == id % 50) {
                    Faults.javaStackOverflow();
                    overflows.incrementAndGet();
                }
                Faults.managedNullReference(thrower);
                managedExceptions.incrementAndGet();
                Faults.checkedRoundTrip("soak " + id + "/" + round);
                calls.incrementAndGet();
                if (round % 25 == 0) {
                    Faults.collectBoth(assembly);
                    collections.incrementAndGet();
                }
                if (round % 100 == 0) {
                    Thread brief = new Thread(() -> {
                        if (!Faults.roundTrip("brief").equals("brief")) failures.add(new AssertionError("brief"));
                    });
                    brief.start();
                    brief.join();
                    shortThreads.incrementAndGet();
                }
                rounds.incrementAndGet();
            }
        } catch (Throwable e) {
            failures.add(e);
        }
    }

    static void status(long start) throws Exception {
        String rss = "?";
        for (String line : Files.readAllLines(Paths.get("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) rss = line.substring(6).trim();
        }
        System.err.printf("%6.1f s: rounds %d, Java exceptions %d, Java stack overflows %d, .NET exceptions %d,"
                + " round trips %d, collections %d, short-lived threads %d, failures %d, RSS %s%n",
                (System.nanoTime() - start) / 1e9, rounds.get(), javaExceptions.get(), overflows.get(),
                managedExceptions.get(), calls.get(), collections.get(), shortThreads.get(), failures.size(), rss);
    }
}
