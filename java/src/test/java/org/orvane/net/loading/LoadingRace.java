package org.orvane.net.loading;

import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;
import org.orvane.net.NetException;
import org.orvane.net.testing.RuntimeText;

/**
 * Concurrent loading in a fresh JVM, reported as outcome lines (see
 * {@link LoadingSteps#outcomes}). Modes, with the directory layout that
 * {@link LoadingStressTest} makes:
 * <ul>
 * <li>{@code first-calls BASE N}: N threads make the process's first loadAssmbly at once, thread i
 * from BASE/t{i}/{@value #FILE}; then the handler count; then a probe of each BASE/t{i}.
 * <li>{@code load-while-resolving BASE LOADERS LOADS RESOLVERS}: BASE/hit is remembered first; then
 * LOADERS threads each remember LOADS directories BASE/l{t}_{k} while RESOLVERS threads keep
 * resolving, resolver r both a name found nowhere and Hit{r}, whose BASE/hit/Hit{r}.dll is not an
 * assembly; then one outcome per thread (its count of unexpected results) and a probe of each
 * BASE/l{t}_{k}. Each resolver has a file of its own because Mono 6.8 aborts the process when
 * two threads load the same invalid image at once.
 * </ul>
 * A probe of directory D asks for the assembly named after the marker file D/Mark_{name of D}.dll,
 * which is not an assembly: the handler reaches it only if D is in the directory list.
 */
public final class LoadingRace {
    /** The file name each first-call thread loads (missing for odd threads). */
    static final String FILE = "LoadingUser.DLL";

    private LoadingRace() {}

    static String markerName(Path dir) {
        return "Mark_" + dir.getFileName();
    }

    public static void main(String[] args) throws Exception {
        Path base = Paths.get(args[1]);
        switch (args[0]) {
            case "first-calls" -> firstCalls(base, Integer.parseInt(args[2]));
            case "load-while-resolving" -> loadWhileResolving(base, Integer.parseInt(args[2]),
                    Integer.parseInt(args[3]), Integer.parseInt(args[4]));
            default -> throw new IllegalArgumentException(args[0]);
        }
    }

    static void firstCalls(Path base, int n) throws InterruptedException {
        long[] handles = new long[n];
        NetException[] errors = new NetException[n];
        CountDownLatch start = new CountDownLatch(1);
        List<Thread> threads = new ArrayList<>();
        for (int i = 0; i < n; i++) {
            int t = i;
            threads.add(new Thread(() -> {
                await(start);
                try {
                    handles[t] = org.orvane.net.Object.loadAssmbly(base.resolve("t" + t).resolve(FILE).toString());
                } catch (NetException e) {
                    errors[t] = e;
                }
            }));
        }
        threads.forEach(Thread::start);
        start.countDown();
        for (Thread t : threads) t.join();

        org.orvane.net.Object anyLoaded = null;
        for (int i = 0; i < n; i++) {
            if (errors[i] != null) {
                LoadingSteps.report(errors[i]);
            } else {
                LoadingSteps.ok(Long.toString(handles[i]));
                anyLoaded = new org.orvane.net.Object(handles[i]);
            }
        }
        LoadingSteps.ok(anyLoaded == null ? "nothing loaded" : LoadingSteps.subscribers(anyLoaded));
        for (int i = 0; i < n; i++) probe(base.resolve("t" + i));
    }

    static void loadWhileResolving(Path base, int loaders, int loads, int resolvers) throws InterruptedException {
        Path hit = base.resolve("hit");
        try {
            org.orvane.net.Object.loadAssmbly(hit.resolve("absent.dll").toString());
        } catch (NetException expected) {
            // Only its directory matters: it is now first in the list.
        }
        String nowhere = "Nowhere, Version=1.0.0.0";

        CountDownLatch start = new CountDownLatch(1);
        AtomicInteger loadersLeft = new AtomicInteger(loaders);
        int[] unexpected = new int[loaders + resolvers];
        AtomicReference<String> firstUnexpected = new AtomicReference<>();
        List<Thread> threads = new ArrayList<>();
        for (int i = 0; i < loaders; i++) {
            int t = i;
            threads.add(new Thread(() -> {
                await(start);
                for (int k = 0; k < loads; k++) {
                    String path = base.resolve("l" + t + "_" + k).resolve("absent.dll").toString();
                    try {
                        org.orvane.net.Object.loadAssmbly(path);
                        unexpected[t]++;
                        firstUnexpected.compareAndSet(null, "loaded " + path);
                    } catch (NetException e) {
                        // The file is missing on purpose; the directory is remembered all the same.
                    }
                }
                loadersLeft.decrementAndGet();
            }));
        }
        for (int i = 0; i < resolvers; i++) {
            int slot = loaders + i;
            String hitName = "Hit" + i + ", Version=1.0.0.0";
            String hitFile = hit.resolve("Hit" + i + ".dll").toString();
            threads.add(new Thread(() -> {
                await(start);
                // At least a few rounds, and on until every loader is done.
                for (int round = 0; round < 5 || loadersLeft.get() > 0; round++) {
                    String found = failureOf(hitName);
                    if (!found.contains("System.BadImageFormatException") || !found.contains(hitFile)) {
                        unexpected[slot]++;
                        firstUnexpected.compareAndSet(null, hitName + " gave " + found);
                    }
                    String missing = failureOf(nowhere);
                    if (!missing.contains(RuntimeText.assemblyNotFound(nowhere))) {
                        unexpected[slot]++;
                        firstUnexpected.compareAndSet(null, nowhere + " gave " + missing);
                    }
                }
            }));
        }
        threads.forEach(Thread::start);
        start.countDown();
        for (Thread t : threads) t.join();

        if (firstUnexpected.get() != null) System.out.println("first unexpected result: " + firstUnexpected.get());
        for (int count : unexpected) LoadingSteps.ok(Integer.toString(count));
        for (int t = 0; t < loaders; t++) {
            for (int k = 0; k < loads; k++) probe(base.resolve("l" + t + "_" + k));
        }
    }

    /** Reports the outcome of a load by the name of dir's marker. */
    static void probe(Path dir) {
        try {
            long h = org.orvane.net.Object.loadAssmblyByName(markerName(dir) + ", Version=1.0.0.0");
            LoadingSteps.ok("loaded " + h);
        } catch (NetException e) {
            LoadingSteps.report(e);
        }
    }

    static String failureOf(String name) {
        try {
            org.orvane.net.Object.loadAssmblyByName(name);
            return "no failure";
        } catch (NetException e) {
            return e.getMessage();
        }
    }

    static void await(CountDownLatch latch) {
        try {
            latch.await();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException(e);
        }
    }
}
