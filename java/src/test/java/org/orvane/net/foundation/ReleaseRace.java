package org.orvane.net.foundation;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.BrokenBarrierException;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicLong;
import java.util.concurrent.atomic.AtomicReference;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.Watchdog;

/**
 * Rounds of one handle used by several threads while another releases it,
 * and more threads churning handles of their own. Users call the handle's
 * object as the target (Clone) or pass it as a wrapper argument (Describe)
 * until they see it released. Every answer is judged: the round's own text,
 * or System.ObjectDisposedException, nothing else. Prints "rounds| N",
 * "answers| N", "disposed| N", and on a wrong answer exits 1 after printing
 * it. Arguments: the number of rounds, and a time limit in milliseconds
 * after which no new round starts.
 */
public final class ReleaseRace {
    static final int USERS = 4;
    static final int CHURNERS = 8;

    public static void main(String[] args) throws Exception {
        int rounds = Integer.parseInt(args[0]);
        long millis = Long.parseLong(args[1]);
        Watchdog.start(millis + 120_000);
        org.orvane.net.Object assembly = Bridge.loadFixture("Invocation");
        org.orvane.net.Object shapes = Bridge.wrap(
                Bridge.BRIDGE.createInstanceLib("Invocation.Shapes", assembly, new Object[0], new String[0]));

        AtomicReference<String> wrong = new AtomicReference<>();
        AtomicBoolean stop = new AtomicBoolean();
        AtomicLong answers = new AtomicLong();
        AtomicLong disposed = new AtomicLong();
        AtomicLong handle = new AtomicLong();
        AtomicReference<String> text = new AtomicReference<>();
        // The users and the releasing main thread meet at the start and end of each round.
        CyclicBarrier start = new CyclicBarrier(USERS + 1);
        CyclicBarrier end = new CyclicBarrier(USERS + 1);

        List<Thread> threads = new ArrayList<>();
        for (int c = 0; c < CHURNERS; c++) {
            final String own = "churn " + c;
            threads.add(new Thread(() -> {
                while (!stop.get() && wrong.get() == null) {
                    long h = Bridge.BRIDGE.nativeString(own);
                    String back = Bridge.text(h);
                    Bridge.BRIDGE.deleteHelper(h);
                    if (!own.equals(back)) wrong.compareAndSet(null, "churner got " + back + " for " + own);
                }
            }));
        }
        for (int u = 0; u < USERS; u++) {
            final boolean asArgument = u % 2 == 1;
            threads.add(new Thread(() -> {
                org.orvane.net.Object holder = Bridge.holder();
                try {
                    while (await(start) && !stop.get()) {
                        long h = handle.get();
                        String expected = text.get();
                        for (;;) {
                            String problem = asArgument ? useAsArgument(shapes, holder, h, expected)
                                    : useAsTarget(h, expected);
                            answers.incrementAndGet();
                            if (problem == null) continue;
                            if (problem.equals("disposed")) {
                                disposed.incrementAndGet();
                                break;
                            }
                            wrong.compareAndSet(null, problem);
                            break;
                        }
                        if (!await(end)) break;
                    }
                } catch (Throwable e) {
                    wrong.compareAndSet(null, "user failed: " + e);
                    start.reset(); // wakes everyone at a barrier
                    end.reset();
                }
            }));
        }
        for (Thread t : threads) {
            t.setDaemon(true);
            t.start();
        }

        long deadline = System.nanoTime() + millis * 1_000_000L;
        int done = 0;
        try {
            for (; done < rounds && System.nanoTime() < deadline && wrong.get() == null; done++) {
                String expected = "round " + done;
                handle.set(Bridge.BRIDGE.nativeString(expected));
                text.set(expected);
                start.await(60, TimeUnit.SECONDS);
                for (int spin = (done * 7919) % 2000; spin > 0; spin--) Thread.onSpinWait();
                Bridge.BRIDGE.deleteHelper(handle.get());
                end.await(60, TimeUnit.SECONDS);
            }
            // The users pass the start once more and see the run is over.
            stop.set(true);
            start.await(60, TimeUnit.SECONDS);
        } catch (BrokenBarrierException | TimeoutException e) {
            wrong.compareAndSet(null, "round " + done + " did not complete: " + e);
        }
        stop.set(true);
        for (Thread t : threads) t.join(10_000);
        System.out.println("rounds| " + done);
        System.out.println("answers| " + answers.get());
        System.out.println("disposed| " + disposed.get());
        if (wrong.get() != null) {
            System.out.println("wrong| " + wrong.get());
            System.exit(1);
        }
        Bridge.release(shapes.plongObj, assembly.plongObj);
    }

    /** Waits at a barrier; false if it broke. */
    static boolean await(CyclicBarrier barrier) {
        try {
            barrier.await(60, TimeUnit.SECONDS);
            return true;
        } catch (InterruptedException | BrokenBarrierException | TimeoutException e) {
            return false;
        }
    }

    /** Null for the right text, "disposed" for the refusal, else what went wrong. */
    static String useAsTarget(long h, String expected) {
        try {
            String got = Bridge.wrap(h).invokeForString("Clone");
            return expected.equals(got) ? null : "Clone of " + expected + " answered " + got;
        } catch (NetException e) {
            if (e.getNetType().equals("System.ObjectDisposedException")) return "disposed";
            return "Clone of " + expected + " raised " + e.getNetType() + ": " + e.getMessage();
        } catch (RuntimeException e) {
            return "Clone of " + expected + " raised " + e;
        }
    }

    static String useAsArgument(org.orvane.net.Object shapes, org.orvane.net.Object holder, long h, String expected) {
        try {
            shapes.invokeGenericNative("Describe", new Object[] {Bridge.wrap(h)},
                    new String[] {"org.orvane.net.Object"}, holder);
            String got = Bridge.holderValue(holder);
            return ("System.String:" + expected).equals(got) ? null : "Describe of " + expected + " answered " + got;
        } catch (NetException e) {
            // Arguments are decoded inside the guard: the refusal arrives wrapped.
            if (e.getNetType().equals("System.InvalidOperationException")
                    && e.getMessage().startsWith(
                            "Failure during call: Describe error: System.ObjectDisposedException: "))
                return "disposed";
            return "Describe of " + expected + " raised " + e.getNetType() + ": " + e.getMessage();
        } catch (RuntimeException e) {
            return "Describe of " + expected + " raised " + e;
        }
    }
}
