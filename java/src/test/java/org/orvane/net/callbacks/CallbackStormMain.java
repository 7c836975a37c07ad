package org.orvane.net.callbacks;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicLong;
import java.util.function.BiConsumer;
import java.util.function.IntUnaryOperator;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetSubscription;
import org.orvane.net.api.NetType;
import org.orvane.net.testing.Watchdog;

/**
 * Run in a JVM of its own. "storm SECONDS THREADS": Java threads that call
 * .NET, each mixing callbacks on the calling thread, on pool threads, a
 * timer and new threads, tasks, events and nested calls, while both sides
 * collect, until the time is up; prints the failures, the rounds and the
 * handles left. "lifetime COUNT": makes and drops COUNT callbacks, each
 * holding 256 bytes of its own, and prints the Java heap and the .NET heap
 * after a tenth of them and after all (MB).
 */
public final class CallbackStormMain {
    public static void main(String[] args) throws Exception {
        Watchdog.start(240_000);
        if (args[0].equals("lifetime")) lifetime(Integer.parseInt(args[1]));
        else storm(Integer.parseInt(args[1]), Integer.parseInt(args[2]));
        System.exit(0);
    }

    private static final NetType D = CallbackFixture.delegates();

    private static void storm(int seconds, int threads) throws Exception {
        long end = System.nanoTime() + TimeUnit.SECONDS.toNanos(seconds);
        AtomicLong failures = new AtomicLong();
        AtomicLong rounds = new AtomicLong();
        List<Thread> all = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int id = t;
            Thread thread = new Thread(() -> {
                try (NetObject ticker = CallbackFixture.type("Ticker").newInstance();
                        NetObject work = CallbackFixture.type("Work").newInstance()) {
                    for (int round = 0; System.nanoTime() < end; round++) {
                        try {
                            check(round(id, round, ticker, work));
                        } catch (Throwable e) {
                            if (failures.incrementAndGet() < 5) e.printStackTrace();
                        }
                        rounds.incrementAndGet();
                    }
                }
            }, "storm-" + t);
            thread.start();
            all.add(thread);
        }
        for (Thread t : all) t.join();
        System.gc();
        D.call(Void.class, "Collect");
        System.out.println("<<failures>>" + failures.get());
        System.out.println("<<rounds>>" + rounds.get());
        System.out.println("<<live>>" + NetObject.liveCount());
    }

    private static void check(boolean ok) {
        if (!ok) throw new AssertionError("a wrong answer");
    }

    private static boolean round(int id, int round, NetObject ticker, NetObject work) throws Exception {
        int k = round % 6;
        if (k == 0) {
            int base = id * 1000 + round;
            return D.call(int.class, "Apply", (IntUnaryOperator) x -> x + base, 1) == base + 1;
        }
        if (k == 1) return D.call(String.class, "OnOtherThreads", (IntUnaryOperator) x -> x * 10).equals("10,20,30");
        if (k == 2) {
            // Pool threads calling Java while this thread waits in .NET, with gen-0 collections among them.
            return D.call(long.class, "Storm", (IntUnaryOperator) x -> 1, 4, 50) == 200;
        }
        if (k == 3) {
            CompletableFuture<Integer> f = work.callAsync(int.class, "AddLater", round, 1);
            return f.get(30, TimeUnit.SECONDS) == round + 1;
        }
        if (k == 4) {
            int[] seen = {0};
            NetSubscription s = ticker.subscribe("Ticked", (BiConsumer<NetObject, NetObject>) (sender, e) -> {
                seen[0] += e.get(int.class, "N");
                sender.close();
                e.close();
            });
            ticker.call(Void.class, "Tick", 3);
            s.close();
            return seen[0] == 6;
        }
        IntUnaryOperator[] self = new IntUnaryOperator[1];
        self[0] = depth -> D.call(int.class, "Nest", self[0], depth - 1);
        if (round % 60 == 5) System.gc();
        return D.call(int.class, "Nest", self[0], 8) == 8;
    }

    private static void lifetime(int count) {
        NetType gc = NetAssembly.coreLibrary().type("System.GC");
        int tenth = count / 10;
        for (int i = 0; i < count; i++) {
            byte[] own = new byte[256];
            own[0] = (byte) i;
            int r = D.call(int.class, "Apply", (IntUnaryOperator) x -> x + own[0], 0);
            if (r != (byte) i) throw new AssertionError("callback " + i + " answered " + r);
            if (i == tenth - 1 || i == count - 1) {
                D.call(Void.class, "Collect");
                System.gc();
                D.call(Void.class, "Collect");
                System.gc();
                Runtime rt = Runtime.getRuntime();
                long java = rt.totalMemory() - rt.freeMemory();
                long net = gc.call(long.class, "GetTotalMemory", true);
                String at = i == tenth - 1 ? "tenth" : "all";
                System.out.println("<<java-" + at + ">>" + java / (1 << 20));
                System.out.println("<<net-" + at + ">>" + net / (1 << 20));
            }
        }
        System.out.println("<<live>>" + NetObject.liveCount());
    }
}
