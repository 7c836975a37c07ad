package org.orvane.net.api;

import java.math.BigDecimal;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.atomic.AtomicLong;
import java.util.concurrent.atomic.AtomicReference;
import org.orvane.net.NetException;

/**
 * Main class for a JVM of its own: threads that mix the API's calls (whole
 * numbers, texts short and long, arrays small and past the thread's buffer,
 * held arguments and results, arrays of held objects, failures with their
 * exception objects) on objects of their own and on one object they share,
 * which a thread closes and makes anew, while collections run on both sides,
 * for a given time. Every answer is checked. Prints the rounds and the
 * failures. Arguments: seconds, threads.
 */
public final class ApiStormMain {
    private ApiStormMain() {}

    public static void main(String[] args) throws Exception {
        int seconds = Integer.parseInt(args[0]);
        int threads = Integer.parseInt(args[1]);
        NetAssembly api = ApiFixture.assembly();
        NetType arrays = api.type("Api.Arrays");
        NetType failures = api.type("Api.Failures");
        NetType gc = ApiFixture.core().type("System.GC");
        AtomicReference<NetObject> shared = new AtomicReference<>(api.newInstance("Api.Slow"));
        long deadline = System.nanoTime() + seconds * 1_000_000_000L;
        AtomicLong rounds = new AtomicLong();
        AtomicLong refused = new AtomicLong();
        ConcurrentLinkedQueue<Throwable> errors = new ConcurrentLinkedQueue<>();
        List<Thread> all = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int id = t;
            Thread th = new Thread(() -> {
                try (NetObject own = api.newInstance("Api.Slow")) {
                    for (int round = 0; System.nanoTime() < deadline; round++) {
                        check(own.call(int.class, "Add", id, round) == id + round, "Add");
                        String text = "storm " + id + "/" + round + (round % 3 == 0 ? "x".repeat(300) : "");
                        check(text.equals(ApiFixture.values().call(String.class, "Echo", text)), "Echo text");
                        byte[] bytes = arrays.call(byte[].class, "Bytes", round % 50 == 0 ? 200_000 : 2_000);
                        check(arrays.call(boolean.class, "IsBytes", bytes, bytes.length), "bytes");
                        try (NetObject account = api.newInstance("Api.Account", "o" + id, BigDecimal.valueOf(round))) {
                            NetObject[] pair = {account, null, account};
                            String described = "Api.Account[]:Account of o" + id + ",null,Account of o" + id;
                            check(described.equals(arrays.call(String.class, "Describe", (Object) pair)), "held array");
                            check(account.get(BigDecimal.class, "Balance").intValue() == round, "Balance");
                        }
                        NetObject[] accounts = arrays.call(NetObject[].class, "Accounts", 3);
                        check(accounts[1] == null && "owner2".equals(accounts[2].get(String.class, "Owner")), "Accounts");
                        for (NetObject a : accounts) {
                            if (a != null) a.close();
                        }
                        try {
                            failures.call(void.class, "Coded", round);
                            check(false, "no exception");
                        } catch (NetException e) {
                            check(e.getNetObject().get(int.class, "Code") == round, "Code");
                            e.getNetObject().close();
                        }
                        try {
                            NetObject s = shared.get();
                            check(s.call(int.class, "Add", 1, round) == round + 1, "shared Add");
                        } catch (IllegalStateException closed) {
                            refused.incrementAndGet();
                        }
                        if (id == 0 && round % 20 == 0) shared.getAndSet(api.newInstance("Api.Slow")).close();
                        if (round % 40 == id % 40) {
                            System.gc();
                            gc.call(void.class, "Collect");
                        }
                        rounds.incrementAndGet();
                    }
                } catch (Throwable e) {
                    errors.add(e);
                }
            }, "api-storm-" + t);
            all.add(th);
            th.start();
        }
        for (Thread th : all) th.join();
        shared.get().close();
        System.out.println("<<rounds>>" + rounds.get() + " <<refused>>" + refused.get());
        System.out.println("<<failures>>" + errors.size());
        for (Throwable f : errors) f.printStackTrace(System.out);
        System.out.println("<<live>>" + NetObject.liveCount());
    }

    private static void check(boolean ok, String what) {
        if (!ok) throw new AssertionError(what);
    }
}
