package org.orvane.net.host;

import static org.orvane.net.testing.Bridge.BRIDGE;

import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.atomic.AtomicLong;
import org.orvane.net.NetException;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.testing.Bridge;

/**
 * The soak run behind tests/soak/run: threads that mix every entry point and
 * the Java API, implicit and explicit Java exceptions (null dereferences,
 * divisions by zero), Java stack overflows, .NET exceptions, short-lived
 * threads and forced JVM and managed collections, beside a .NET timer that
 * forces collections and .NET tasks that allocate, for a given number of
 * minutes. Prints counts, failures and RSS every 30 seconds and at the end,
 * with the RSS growth since the end of the warm-up (the first third of the
 * run, at most two minutes). Arguments: minutes, threads. Exits 1 on any
 * failure.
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

    static volatile int zero;

    public static void main(String[] args) throws Exception {
        double minutes = Double.parseDouble(args[0]);
        int threads = Integer.parseInt(args[1]);
        String fixture = Bridge.fixture("Foundation").toString();
        org.orvane.net.Object assembly = Bridge.wrap(org.orvane.net.Object.loadAssmbly(fixture));
        long thrower = BRIDGE.createInstanceLib("Foundation.Thrower", assembly, new Object[0], new String[0]);
        org.orvane.net.Object.invokeStaticNative(assembly, "Foundation.Churn", "Start", new Object[] {"200", "4"},
                new String[] {"java.lang.Integer", "java.lang.Integer"});
        NetAssembly api = NetAssembly.loadFile(Paths.get(fixture));
        long start = System.nanoTime();
        long deadline = start + (long) (minutes * 60e9);
        long warmUp = start + Math.min((long) (minutes * 20e9), 120_000_000_000L);
        List<Thread> all = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int id = t;
            Thread th = new Thread(() -> work(id, assembly, thrower, api, deadline), "soak-" + t);
            all.add(th);
            th.start();
        }
        long warmRss = -1;
        while (System.nanoTime() < deadline) {
            long next = Math.min(deadline, warmRss < 0 ? Math.min(warmUp, System.nanoTime() + 30_000_000_000L)
                    : System.nanoTime() + 30_000_000_000L);
            Thread.sleep(Math.max(1, (next - System.nanoTime()) / 1_000_000));
            if (warmRss < 0 && System.nanoTime() >= warmUp) warmRss = rssKb();
            status(start, assembly);
        }
        for (Thread th : all) th.join();
        String churn = Bridge.text(org.orvane.net.Object.invokeStaticNative(assembly, "Foundation.Churn", "Stop",
                new Object[0], new String[0]));
        api.close();
        Bridge.release(thrower, assembly.plongObj);
        System.gc();
        long endRss = rssKb();
        System.err.print("final: ");
        status(start, null);
        System.err.printf(".NET: %s; Java API objects still held: %d%n", churn, NetObject.liveCount());
        System.err.printf("RSS after the warm-up %d kB, at the end %d kB (%+.1f%%)%n", warmRss, endRss,
                warmRss > 0 ? 100.0 * (endRss - warmRss) / warmRss : 0.0);
        for (Throwable f : failures) f.printStackTrace();
        System.exit(failures.isEmpty() ? 0 : 1);
    }

    static void work(int id, org.orvane.net.Object assembly, long thrower, NetAssembly api, long deadline) {
        try {
            for (long round = 0; System.nanoTime() < deadline; round++) {
                javaFaults(id, round);
                Faults.managedNullReference(thrower);
                managedDivisionByZero(thrower);
                managedExceptions.addAndGet(2);
                everyEntryPoint(id, round, assembly);
                javaApi(api, round);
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

    static void javaFaults(int id, long round) {
        Faults.implicitNullPointers(200);
        javaExceptions.addAndGet(200);
        for (int i = 0; i < 50; i++) {
            try {
                int x = i / zero;
                throw new AssertionError("no ArithmeticException: " + x);
            } catch (ArithmeticException expected) {
                javaExceptions.incrementAndGet();
            }
        }
        try {
            throw new IllegalStateException("explicit " + round);
        } catch (IllegalStateException e) {
            javaExceptions.incrementAndGet();
        }
        if (round % 50 == id % 50) {
            Faults.javaStackOverflow();
            overflows.incrementAndGet();
        }
    }

    static void managedDivisionByZero(long thrower) {
        try {
            Bridge.wrap(thrower).invokeNative("Divide", new Object[] {"1", "0"},
                    new String[] {"java.lang.Integer", "java.lang.Integer"});
            throw new AssertionError("Divide returned");
        } catch (NetException e) {
            if (!e.getMessage().contains("System.DivideByZeroException")) throw e;
        }
    }

    static void check(Object expected, Object got, String what) {
        if (!expected.equals(got)) throw new AssertionError(what + ": expected " + expected + ", got " + got);
    }

    static final String INT = "java.lang.Integer";
    static final String STR = "java.lang.String";

    // Each of the sixteen entry points once (the loads only now and then),
    // every handle released.
    static void everyEntryPoint(int id, long round, org.orvane.net.Object assembly) {
        String text = "soak " + id + "/" + round;
        Faults.checkedRoundTrip(text); // nativeString, invokeForString, deleteHelper
        long target = BRIDGE.createInstanceLib("Foundation.Target", assembly, new Object[] {text}, new String[] {STR});
        long holder = BRIDGE.initHelper();
        long echoed = 0, sum = 0, text2 = 0;
        int byName = 0, byNameArgs = 0;
        try {
            org.orvane.net.Object t = Bridge.wrap(target);
            org.orvane.net.Object h = Bridge.wrap(holder);
            t.invokeGenericNative("Add", new Object[] {"2", Long.toString(round % 1000)}, new String[] {INT, INT}, h);
            check(Long.toString(2 + round % 1000), Bridge.holderValue(h), "Add");
            check("System.Int32", Bridge.holderType(h), "Add's type");
            echoed = t.invokeNative("Echo", new Object[] {text}, new String[] {STR});
            check(text, Bridge.text(echoed), "Echo");
            sum = org.orvane.net.Object.invokeStaticNative(assembly, "Foundation.Target", "Sum",
                    new Object[] {"40", "2"}, new String[] {"java.lang.Long", "java.lang.Long"});
            check("System.Int64", Bridge.netTypeOf(sum), "Sum's type");
            org.orvane.net.Object.invokeStaticGenericNative(assembly, "Foundation.Target", "Join",
                    new Object[] {"a", "b"}, new String[] {STR, STR}, h);
            check("ab", Bridge.holderValue(h), "Join");
            t.mutateNativeProperty("Value", "7", INT);
            t.accessGenericNativeProperty("Value", h);
            check("7", Bridge.holderValue(h), "Value");
            text2 = t.accessNativeProperty("Text", "");
            check(text, Bridge.text(text2), "Text");
            byName = BRIDGE.createInstanceLibName("Foundation", "Foundation.Target");
            check("made", Bridge.wrapInt(byName).invokeForString("get_Text"), "created by name");
            byNameArgs = BRIDGE.createInstanceLibNameArgs("Foundation", "Foundation.Target",
                    new Object[] {Bridge.wrap(echoed)});
            check(text, Bridge.wrapInt(byNameArgs).invokeForString("get_Text"), "created by name with arguments");
            if (round % 200 == id) {
                Bridge.release(org.orvane.net.Object.loadAssmbly(Bridge.fixture("Foundation").toString()),
                        org.orvane.net.Object.loadAssmblyByName("mscorlib"));
            }
            calls.addAndGet(16);
        } finally {
            Bridge.release(target, holder, echoed, sum, text2, Integer.toUnsignedLong(byName),
                    Integer.toUnsignedLong(byNameArgs));
        }
    }

    // The Java API's calls, each object closed.
    static void javaApi(NetAssembly api, long round) {
        try (NetObject t = api.newInstance("Foundation.Target", "api")) {
            check(5, t.call(int.class, "Add", 2, 3), "API Add");
            t.set("Value", (int) (round % 100));
            check((int) (round % 100), t.get(int.class, "Value"), "API Value");
            check("api", t.get(String.class, "Text"), "API Text");
            check(42L, api.type("Foundation.Target").call(long.class, "Sum", 40L, 2L), "API Sum");
            try (NetObject held = t.call("Echo", "held")) {
                check("held", held.as(String.class), "API held result");
            }
        }
        calls.addAndGet(6);
    }

    static long rssKb() throws Exception {
        for (String line : Files.readAllLines(Paths.get("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) return Long.parseLong(line.substring(6).trim().split("\\s+")[0]);
        }
        return -1;
    }

    // One line of counts, and of memory: the process's RSS, the Java heap's
    // committed size and, while the fixture is held, the managed heap's.
    static void status(long start, org.orvane.net.Object assembly) throws Exception {
        String managed = "";
        if (assembly != null) {
            org.orvane.net.Object holder = Bridge.holder();
            try {
                org.orvane.net.Object.invokeStaticGenericNative(assembly, "Foundation.Gc", "HeapBytes", new Object[0],
                        new String[0], holder);
                managed = ", .NET heap " + Long.parseLong(Bridge.holderValue(holder)) / 1024 + " kB";
            } finally {
                Bridge.release(holder.plongObj);
            }
        }
        System.err.printf("%6.1f s: rounds %d, Java exceptions %d, Java stack overflows %d, .NET exceptions %d,"
                + " calls %d, collections %d, short-lived threads %d, failures %d, RSS %d kB, Java heap %d kB%s%n",
                (System.nanoTime() - start) / 1e9, rounds.get(), javaExceptions.get(), overflows.get(),
                managedExceptions.get(), calls.get(), collections.get(), shortThreads.get(), failures.size(), rssKb(),
                Runtime.getRuntime().totalMemory() / 1024, managed);
    }
}
