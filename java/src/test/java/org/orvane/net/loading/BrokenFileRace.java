package org.orvane.net.loading;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicInteger;
import org.orvane.net.NetException;

/** Many threads load one file that is not an assembly, at the same moment, several times. */
public final class BrokenFileRace {
    public static void main(String[] args) throws Exception {
        String path = args[0];
        int threads = Integer.parseInt(args[1]);
        int rounds = Integer.parseInt(args[2]);
        AtomicInteger refused = new AtomicInteger();
        for (int round = 0; round < rounds; round++) {
            CountDownLatch start = new CountDownLatch(1);
            List<Thread> all = new ArrayList<>();
            for (int t = 0; t < threads; t++) {
                Thread th = new Thread(() -> {
                    try {
                        start.await();
                        org.orvane.net.Object.loadAssmbly(path);
                    } catch (NetException e) {
                        if (e.getMessage().startsWith("Failure Loading library: System.BadImageFormatException"))
                            refused.incrementAndGet();
                    } catch (InterruptedException e) {
                        Thread.currentThread().interrupt();
                    }
                });
                all.add(th);
                th.start();
            }
            start.countDown();
            for (Thread th : all) th.join();
        }
        System.out.println("<<refused>>" + refused.get());
    }
}
