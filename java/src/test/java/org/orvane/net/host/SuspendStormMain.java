package org.orvane.net.host;

import static org.orvane.net.testing.Bridge.BRIDGE;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.atomic.AtomicLong;
import org.orvane.net.testing.Bridge;

/**
 * Threads that mix implicit Java NullPointerExceptions, Java stack
 * overflows, .NET NullReferenceExceptions through the bridge, string round
 * trips, and forced JVM and managed collections, for a given time, while a
 * thread of .NET's own sleeps. Prints the counts, the first failures and the
 * MONO_THREADS_SUSPEND the JVM sees afterwards. Arguments: seconds, threads.
 */
public final class SuspendStormMain {
    public static void main(String[] args) throws Exception {
        int seconds = Integer.parseInt(args[0]);
        int threads = Integer.parseInt(args[1]);
        org.orvane.net.Object assembly = Bridge.loadFixture("Foundation");
        long thrower = BRIDGE.createInstanceLib("Foundation.Thrower", assembly, new Object[0], new String[0]);
        // A blocked .NET thread is what makes a hybrid-suspend collection signal
        // every GC-safe thread.
        BRIDGE.deleteHelper(org.orvane.net.Object.invokeStaticNative(assembly, "Foundation.Sleepers", "Start",
                new Object[] {Integer.toString((seconds + 60) * 1000)}, new String[] {"java.lang.Integer"}));
        long deadline = System.nanoTime() + seconds * 1_000_000_000L;
        AtomicLong rounds = new AtomicLong();
        AtomicLong javaNpes = new AtomicLong();
        AtomicLong managedNres = new AtomicLong();
        AtomicLong collections = new AtomicLong();
        AtomicLong overflows = new AtomicLong();
        ConcurrentLinkedQueue<Throwable> failures = new ConcurrentLinkedQueue<>();
        List<Thread> all = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int id = t;
            Thread th = new Thread(() -> {
                try {
                    for (long round = 0; System.nanoTime() < deadline; round++) {
                        if (id % 2 == 0) {
                            Faults.javaStackOverflow();
                            overflows.incrementAndGet();
                        }
                        Faults.implicitNullPointers(2000);
                        javaNpes.addAndGet(2000);
                        Faults.managedNullReference(thrower);
                        managedNres.incrementAndGet();
                        Faults.checkedRoundTrip("storm " + id + "/" + round);
                        if (round % 25 == 0) {
                            Faults.collectBoth(assembly);
                            collections.incrementAndGet();
                        }
                        rounds.incrementAndGet();
                    }
                } catch (Throwable e) {
                    failures.add(e);
                }
            }, "storm-" + t);
            all.add(th);
            th.start();
        }
        for (Thread th : all) th.join();
        Bridge.release(thrower, assembly.plongObj);
        System.out.println("<<rounds>>" + rounds.get() + " <<npes>>" + javaNpes.get() + " <<nres>>" + managedNres.get()
                + " <<collections>>" + collections.get() + " <<overflows>>" + overflows.get());
        System.out.println("<<failures>>" + failures.size());
        for (Throwable f : failures) f.printStackTrace(System.out);
        System.out.println("<<suspend>>" + System.getenv("MONO_THREADS_SUSPEND"));
    }
}
