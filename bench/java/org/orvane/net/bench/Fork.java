package org.orvane.net.bench;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.BrokenBarrierException;
import java.util.concurrent.CyclicBarrier;

/**
 * One fork of the benchmark, in a JVM of its own: warms each operation up,
 * times several batches and prints "RESULT<tab>operation<tab>ns per call"
 * (the median batch) for each, with its floors; and "RATIO<tab>margin:
 * operation<tab>ratio", its time over its combined floor in this fork (the
 * least JNI reads of its signature, one empty call into the runtime, and
 * deleteHelper(0) where the row releases a handle, run as one loop), timed
 * in turns with it batch by batch: the median of the pairs' ratios. Arguments: the harness's native library and
 * the benchmark's C# assembly, then the command that starts the loopback
 * comparator's server (none: no comparator row). A row named "..., N threads" runs the
 * operation on N threads at once; its ns per call is the wall-clock time
 * over the calls of all threads, so one thread's figure over it is the
 * speed-up.
 */
public final class Fork {
    static final long WARMUP_NS = 400_000_000L;
    static final long BATCH_NS = 100_000_000L;
    static final int BATCHES = 7;

    /** n calls of one operation. */
    interface Op {
        void run(int n);
    }

    /** One timed run inside .NET, answering its own ns per call. */
    interface NetOp {
        double nsPerCall(int iterations);
    }

    static long sink;

    /** bench.rows: "raw", "callbacks" or "api" for those rows only; empty for all. */
    static final String ROWS = System.getProperty("bench.rows", "");
    /** The raw natives' rows, their floors, margins and scaling only. */
    static final boolean RAW_ONLY = ROWS.equals("raw");

    private Fork() {}

    /** An operation of the bridge, the least JNI reads its signature needs, and whether its row releases a handle. */
    static final class Measured {
        final String name;
        final Op op;
        final Op reads;
        final boolean release;

        Measured(String name, Op op, Op reads, boolean release) {
            this.name = name;
            this.op = op;
            this.reads = reads;
            this.release = release;
        }
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        CallSubjects s = new CallSubjects(args[1]);
        boolean mono = EmptyNative.prepare(org.orvane.net.Object.class, s.types[0],
                s.unmanagedEntry(System.getProperty("bench.unmanagedEntry", "")), args[1]);

        EmptyNative.prepareMaker(s.unmanagedMaker(System.getProperty("bench.unmanagedEntry", "")));

        Op empty = n -> {
            for (int i = 0; i < n; i++) EmptyNative.empty();
        };
        double empty1 = report("empty JNI call", measure(empty));
        if (ROWS.equals("callbacks")) {
            // BENCH_ROWS=callbacks: the calls from .NET into Java and their floors only.
            ApiRows.callbacks(args[1]);
            System.out.println("SINK\t" + sink);
            return;
        }
        if (ROWS.equals("api")) {
            // BENCH_ROWS=api: the Java API's rows and the natives beside them only, with the
            // empty call's own scaling for the API's.
            report("empty JNI call" + EIGHT, measureParallel(8, empty));
            ApiRows.run(s, args[1]);
            System.out.println("SINK\t" + sink);
            return;
        }
        double empty8 = report("empty JNI call" + EIGHT, measureParallel(8, empty));
        // deleteHelper(0) once the runtime runs: the check that it runs, and
        // no entry frame (a release needs no call of the runtime).
        Op frame = n -> {
            for (int i = 0; i < n; i++) s.bridge.deleteHelper(0);
        };
        double release = report(FRAME, measure(frame));
        report(FRAME + ", 8 threads", measureParallel(8, frame));
        report(FRAME + ", 2000 Java frames deep", measure(n -> deep(2000, frame, n)));
        Op entry = n -> {
            for (int i = 0; i < n; i++) EmptyNative.runtimeEntry();
        };
        double entryFloor = report(ENTRY, measure(entry));
        // Each thread calls the bridge first: it is then known to the runtime,
        // and, on Mono, GC-safe between calls.
        double entry8 = report(ENTRY + EIGHT, measureParallel(8, n -> {
            s.attachThisThread();
            entry.run(n);
        }));
        report(MAKING, measure(n -> {
            for (int i = 0; i < n; i++) EmptyNative.runtimeEntryMaking(i);
        }));
        if (mono) {
            report("floor: Mono's two thread-state transitions of a call", measure(n -> {
                for (int i = 0; i < n; i++) EmptyNative.monoTransitions();
            }));
            report("runtime entry as the bridge makes it: the two transitions around the thunk called GC-unsafe",
                    measure(n -> {
                        for (int i = 0; i < n; i++) EmptyNative.monoEntryAsBridge();
                    }));
            report("floor: nativeString's text read, transitions and Mono's own string", measure(n -> {
                for (int i = 0; i < n; i++) EmptyNative.monoString("bench");
            }));
        }

        EmptyNative.rememberResult(s.holder.invokeForString("getValue"));
        List<Measured> operations = List.of(
                new Measured("nativeString + deleteHelper", n -> {
                    for (int i = 0; i < n; i++) s.bridge.deleteHelper(s.bridge.nativeString("bench"));
                }, n -> {
                    for (int i = 0; i < n; i++) sink += EmptyNative.textReads("bench");
                }, true),
                new Measured(INVOKE_NATIVE, n -> {
                    for (int i = 0; i < n; i++) s.bridge.deleteHelper(s.calc.invokeNative("Add", s.values, s.types));
                }, n -> {
                    for (int i = 0; i < n; i++) sink += EmptyNative.invokeReads(s.calc, "Add", s.values, s.types);
                }, true),
                new Measured("invokeGenericNative Add(int, int)", n -> {
                    for (int i = 0; i < n; i++) s.calc.invokeGenericNative("Add", s.values, s.types, s.holder);
                }, n -> {
                    for (int i = 0; i < n; i++)
                        sink += EmptyNative.genericReads(s.calc, "Add", s.values, s.types, s.holder);
                }, false),
                new Measured("invokeStaticNative Calc.Sum(int, int) + deleteHelper", n -> {
                    for (int i = 0; i < n; i++)
                        s.bridge.deleteHelper(org.orvane.net.Object.invokeStaticNative(s.assembly, "Bench.Calc", "Sum",
                                s.values, s.types));
                }, n -> {
                    for (int i = 0; i < n; i++)
                        sink += EmptyNative.staticReads(s.assembly, "Bench.Calc", "Sum", s.values, s.types);
                }, true),
                new Measured("createInstanceLib Bench.Calc() + deleteHelper", n -> {
                    for (int i = 0; i < n; i++)
                        s.bridge.deleteHelper(
                                s.bridge.createInstanceLib("Bench.Calc", s.assembly, new Object[0], new String[0]));
                }, n -> {
                    for (int i = 0; i < n; i++)
                        sink += EmptyNative.createReads("Bench.Calc", s.assembly, new Object[0], new String[0]);
                }, true),
                new Measured("accessNativeProperty Value + deleteHelper", n -> {
                    for (int i = 0; i < n; i++) s.bridge.deleteHelper(s.calc.accessNativeProperty("Value", ""));
                }, n -> {
                    for (int i = 0; i < n; i++) sink += EmptyNative.propertyReads(s.calc, "Value", "");
                }, true),
                new Measured("mutateNativeProperty Value = 5", n -> {
                    for (int i = 0; i < n; i++) s.calc.mutateNativeProperty("Value", "5", "java.lang.Integer");
                }, n -> {
                    for (int i = 0; i < n; i++) sink += EmptyNative.mutateReads(s.calc, "Value", "5", "java.lang.Integer");
                }, false),
                new Measured("initHelper + deleteHelper", n -> {
                    for (int i = 0; i < n; i++) s.bridge.deleteHelper(s.bridge.initHelper());
                }, null, true),
                new Measured("accessGenericNativeProperty Value", n -> {
                    for (int i = 0; i < n; i++) s.calc.accessGenericNativeProperty("Value", s.holder);
                }, n -> {
                    for (int i = 0; i < n; i++) sink += EmptyNative.genericPropertyReads(s.calc, "Value", s.holder);
                }, false),
                new Measured("invokeForString getValue (holder)", n -> {
                    for (int i = 0; i < n; i++) sink += s.holder.invokeForString("getValue").length();
                }, n -> {
                    for (int i = 0; i < n; i++)
                        sink += EmptyNative.stringCallReads(s.holder, "getValue").length();
                }, false));
        double invoke1 = 0;
        for (Measured m : operations) {
            // The combined floor as one loop: its reads, the runtime entry,
            // and deleteHelper(0) where the row releases a handle.
            Op combined = n -> {
                if (m.reads != null) m.reads.run(n);
                entry.run(n);
                if (m.release) frame.run(n);
            };
            double[] paired = measurePaired(m.op, combined);
            double ns = report(m.name, paired[0]);
            if (m.name.equals(INVOKE_NATIVE)) invoke1 = ns;
            if (m.reads != null) report("floor: " + m.name + ": its JNI reads", measure(m.reads));
            report("floor: " + m.name + ": combined", paired[1]);
            ratio("margin: " + m.name, paired[2]);
        }

        Op nativeString = operations.get(0).op;
        if (!RAW_ONLY) {
            report("nativeString + deleteHelper, 2000 Java frames deep", measure(n -> deep(2000, nativeString, n)));
            for (int threads : new int[] {2, 4, 8, 16})
                report("nativeString + deleteHelper, " + threads + " threads", measureParallel(threads, nativeString));
        }
        double invoke8 = report(INVOKE_NATIVE + EIGHT, measureParallel(8, operations.get(1).op));
        // How invokeNative scales with threads, against what the floors under it allow.
        ratio("scaling: invokeNative's throughput on 8 threads / on 1, over the empty JNI call's",
                (invoke1 / invoke8) / (empty1 / empty8));
        ratio("scaling: invokeNative's throughput on 8 threads / on 1, over the runtime entry's",
                (invoke1 / invoke8) / (entryFloor / entry8));
        if (RAW_ONLY) {
            System.out.println("SINK\t" + sink);
            return;
        }
        for (String method : new String[] {"CachedInvoke", "LookupAndInvoke"}) {
            String name = method.equals("CachedInvoke") ? "in .NET: cached MethodInfo.Invoke of Add"
                    : "in .NET: Type.GetMethod + Invoke of Add";
            report(name, measureNet(iterations -> {
                org.orvane.net.Object.invokeStaticGenericNative(s.assembly, "Bench.Reflection", method,
                        new Object[] {Integer.toString(iterations)}, new String[] {"java.lang.Integer"}, s.holder);
                return Double.parseDouble(s.holder.invokeForString("getValue"));
            }));
        }
        ApiRows.run(s, args[1]);
        if (args.length > 2) {
            List<String> server = Arrays.asList(args).subList(2, args.length);
            try (LoopbackAdd remote = new LoopbackAdd(server)) {
                if (remote.add(2, 40) != 42) throw new IllegalStateException("the loopback server's Add is wrong");
                report(LOOPBACK, measure(n -> {
                    for (int i = 0; i < n; i++) sink += remote.add(i, 40);
                }));
            }
        }
        System.out.println("SINK\t" + sink);
    }

    static final String INVOKE_NATIVE = "invokeNative Add(int, int) + deleteHelper";
    static final String FRAME = "deleteHelper(0): no runtime entry";
    static final String ENTRY = "floor: runtime entry (one empty managed call)";
    static final String EIGHT = ", 8 threads";
    static final String MAKING = "runtime entry that makes an object into an array slot (no floor: the runtime's own allocation)";

    /** Runs op under depth more Java frames. */
    static void deep(int depth, Op op, int n) {
        if (depth == 0) op.run(n);
        else deep(depth - 1, op, n);
        sink += depth;
    }
    static final String LOOPBACK = "Add(int, int) over loopback TCP to a separate .NET process";

    /** Reports ns per call of an operation; returns it. */
    static double report(String operation, double ns) {
        System.out.println("RESULT\t" + operation + "\t" + ns);
        return ns;
    }

    /** Reports a row that is a ratio alone (no ns per call). */
    static void ratio(String name, double value) {
        System.out.println("RATIO\t" + name + "\t" + value);
    }

    /** Median ns per call of BATCHES timed batches of about BATCH_NS each, after warm-up. */
    static double measure(Op op) {
        return measure(op, 1);
    }

    /** As measure, for an op whose one run makes callsPerRun calls. */
    static double measure(Op op, int callsPerRun) {
        int n = 100;
        long t;
        while ((t = time(op, n)) < 10_000_000L) n *= 2;
        long warmupEnd = System.nanoTime() + WARMUP_NS;
        while (System.nanoTime() < warmupEnd) t = time(op, n);
        int batch = (int) Math.max(1, Math.min(Integer.MAX_VALUE, (long) n * BATCH_NS / Math.max(1, t)));
        double[] perCall = new double[BATCHES];
        for (int b = 0; b < BATCHES; b++) perCall[b] = (double) time(op, batch) / ((long) batch * callsPerRun);
        return median(perCall);
    }

    /**
     * An operation and its floor timed in turns, batch by batch after both
     * are warm, so that a change of machine load falls on both alike: the
     * median ns per call of each, and the median over the pairs of batches
     * of the operation's time over the floor's.
     */
    static double[] measurePaired(Op op, Op floor) {
        int nOp = calibrate(op), nFloor = calibrate(floor);
        long warmupEnd = System.nanoTime() + WARMUP_NS;
        long tOp = 1, tFloor = 1;
        while (System.nanoTime() < warmupEnd) {
            tOp = time(op, nOp);
            tFloor = time(floor, nFloor);
        }
        int batchOp = batchSize(nOp, tOp), batchFloor = batchSize(nFloor, tFloor);
        double[] opNs = new double[PAIRS], floorNs = new double[PAIRS], ratios = new double[PAIRS];
        for (int b = 0; b < PAIRS; b++) {
            opNs[b] = (double) time(op, batchOp) / batchOp;
            floorNs[b] = (double) time(floor, batchFloor) / batchFloor;
            ratios[b] = opNs[b] / floorNs[b];
        }
        return new double[] {median(opNs), median(floorNs), median(ratios)};
    }

    static final int PAIRS = 9;

    /** A count of calls that takes at least 10 ms. */
    static int calibrate(Op op) {
        int n = 100;
        while (time(op, n) < 10_000_000L) n *= 2;
        return n;
    }

    /** The count of calls of about BATCH_NS, n calls having taken t ns. */
    static int batchSize(int n, long t) {
        return (int) Math.max(1, Math.min(Integer.MAX_VALUE, (long) n * BATCH_NS / Math.max(1, t)));
    }

    /**
     * As measure, with the operation running on several threads at once: the
     * median over batches of the wall-clock time per call of all threads.
     * The same threads serve every batch.
     */
    static double measureParallel(int threads, Op op) {
        CyclicBarrier start = new CyclicBarrier(threads + 1);
        CyclicBarrier end = new CyclicBarrier(threads + 1);
        int[] perThread = new int[1];
        boolean[] stop = new boolean[1];
        List<Thread> workers = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            Thread w = new Thread(() -> {
                try {
                    for (;;) {
                        start.await();
                        if (stop[0]) return;
                        op.run(perThread[0]);
                        end.await();
                    }
                } catch (InterruptedException | BrokenBarrierException e) {
                    throw new IllegalStateException(e);
                }
            });
            w.setDaemon(true);
            w.start();
            workers.add(w);
        }
        Op all = n -> {
            perThread[0] = n; // published to the workers by the barrier
            try {
                start.await();
                end.await();
            } catch (InterruptedException | BrokenBarrierException e) {
                throw new IllegalStateException(e);
            }
        };
        double result = measure(all, threads);
        stop[0] = true;
        try {
            start.await();
            for (Thread w : workers) w.join();
        } catch (InterruptedException | BrokenBarrierException e) {
            throw new IllegalStateException(e);
        }
        return result;
    }

    static double measureNet(NetOp op) {
        double estimate = op.nsPerCall(1000);
        long warmupEnd = System.nanoTime() + WARMUP_NS;
        while (System.nanoTime() < warmupEnd) estimate = op.nsPerCall(10_000);
        int iterations = (int) Math.max(1000, Math.min(50_000_000, BATCH_NS / Math.max(1.0, estimate)));
        double[] perCall = new double[BATCHES];
        for (int b = 0; b < BATCHES; b++) perCall[b] = op.nsPerCall(iterations);
        return median(perCall);
    }

    static long time(Op op, int n) {
        long start = System.nanoTime();
        op.run(n);
        long elapsed = System.nanoTime() - start;
        sink += elapsed & 1;
        return elapsed;
    }

    static double median(double[] values) {
        double[] v = values.clone();
        Arrays.sort(v);
        int m = v.length / 2;
        return v.length % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
    }
}
