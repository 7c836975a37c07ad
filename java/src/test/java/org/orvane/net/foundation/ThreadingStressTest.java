package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.testing.Bridge.BRIDGE;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/**
 * Java's own faults (NullPointerException, GC) and managed faults
 * (NullReferenceException) on many JVM threads at once, and thousands of
 * short-lived threads, leave the JVM and the runtime healthy.
 */
class ThreadingStressTest {
    @Test
    void javaAndManagedFaultsOnManyThreadsAtOnceAreSurvived() throws Exception {
        org.orvane.net.Object assembly = Bridge.loadFixture("Foundation");
        long thrower = BRIDGE.createInstanceLib("Foundation.Thrower", assembly, new Object[0], new String[0]);
        final int threads = 8;
        final int rounds = 3000;
        AtomicInteger javaNpes = new AtomicInteger();
        AtomicInteger managedNres = new AtomicInteger();
        ConcurrentLinkedQueue<Throwable> unexpected = new ConcurrentLinkedQueue<>();
        CountDownLatch start = new CountDownLatch(1);
        List<Thread> all = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int id = t;
            Thread th = new Thread(() -> {
                try {
                    start.await();
                    String nothing = null;
                    for (int i = 0; i < rounds; i++) {
                        try {
                            nothing.length();
                        } catch (NullPointerException e) {
                            javaNpes.incrementAndGet();
                        }
                        if (id == 0 && i % 500 == 0) System.gc();
                        if (i % 10 == 0) {
                            try {
                                Bridge.wrap(thrower).invokeNative("ThrowNull", new Object[0], new String[0]);
                            } catch (NetException e) {
                                if (e.getMessage().contains("System.NullReferenceException")) managedNres.incrementAndGet();
                            }
                        }
                        long h = BRIDGE.nativeString("t" + id + ":" + i);
                        if (!Bridge.text(h).equals("t" + id + ":" + i)) throw new AssertionError("text mixed up");
                        BRIDGE.deleteHelper(h);
                    }
                } catch (Throwable e) {
                    unexpected.add(e);
                }
            });
            all.add(th);
            th.start();
        }
        start.countDown();
        for (Thread th : all) th.join();
        assertTrue(unexpected.isEmpty(), () -> "unexpected: " + unexpected);
        assertEquals(threads * rounds, javaNpes.get());
        assertEquals(threads * rounds / 10, managedNres.get());
        Bridge.release(thrower, assembly.plongObj);
    }

    @Test
    void twoThousandShortLivedThreadsLeaveTheProcessHealthy() throws Exception {
        ConcurrentLinkedQueue<Throwable> failures = new ConcurrentLinkedQueue<>();
        AtomicInteger done = new AtomicInteger();
        for (int batch = 0; batch < 20; batch++) {
            List<Thread> threads = new ArrayList<>();
            for (int i = 0; i < 100; i++) {
                final String text = "short-lived " + batch + "/" + i;
                Thread th = new Thread(() -> {
                    try {
                        long h = BRIDGE.nativeString(text);
                        if (!Bridge.text(h).equals(text)) throw new AssertionError("wrong text");
                        BRIDGE.deleteHelper(h);
                        done.incrementAndGet();
                    } catch (Throwable e) {
                        failures.add(e);
                    }
                });
                threads.add(th);
                th.start();
            }
            for (Thread th : threads) th.join();
        }
        assertTrue(failures.isEmpty(), () -> "failures: " + failures);
        assertEquals(2000, done.get());
        System.gc();
        long h = BRIDGE.nativeString("still healthy");
        assertEquals("still healthy", Bridge.text(h));
        Bridge.release(h);
    }
}
