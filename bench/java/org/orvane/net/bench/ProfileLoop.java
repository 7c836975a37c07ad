package org.orvane.net.bench;

/**
 * One operation in a loop for a given time, for a sampling profiler to look
 * at: arguments are the benchmark's C# assembly, the operation
 * (invokeNative, invokeGenericNative, nativeString, createInstanceLib,
 * accessNativeProperty, accessGenericNativeProperty, invokeStaticNative (a static Sum(int, int)),
 * initHelper (and its deleteHelper), mutateNativeProperty (Value = 5),
 * invokeForString: a holder's getValue, frame: deleteHelper(0), which
 * enters no runtime, or one of the Java API's, api:Add, api:Greet,
 * api:Value, api:new, api:held, api:Sum, api:bytesIn, api:bytesOut, and the calls from .NET into Java of a
 * Func<int,int> made of an IntUnaryOperator, api:callback on the calling Java thread and api:callbackThread on an
 * attached .NET thread), the seconds to run after a
 * second of warm-up, and
 * optionally the number of threads that run it at once (default 1; with
 * more, the loops run on threads named "bexil-loop").
 */
public final class ProfileLoop {
    private ProfileLoop() {}

    public static void main(String[] args) {
        CallSubjects s = new CallSubjects(args[0]);
        Runnable op = switch (args[1]) {
            case "invokeNative" -> () -> s.bridge.deleteHelper(s.calc.invokeNative("Add", s.values, s.types));
            case "invokeGenericNative" -> () -> s.calc.invokeGenericNative("Add", s.values, s.types, s.holder);
            case "nativeString" -> () -> s.bridge.deleteHelper(s.bridge.nativeString("bench"));
            case "frame" -> () -> s.bridge.deleteHelper(0);
            case "createInstanceLib" -> () -> s.bridge.deleteHelper(
                    s.bridge.createInstanceLib("Bench.Calc", s.assembly, new Object[0], new String[0]));
            case "accessNativeProperty" -> () -> s.bridge.deleteHelper(s.calc.accessNativeProperty("Value", ""));
            case "accessGenericNativeProperty" -> () -> s.calc.accessGenericNativeProperty("Value", s.holder);
            case "invokeStaticNative" -> () -> s.bridge.deleteHelper(org.orvane.net.Object.invokeStaticNative(
                    s.assembly, "Bench.Calc", "Sum", s.values, s.types));
            case "initHelper" -> () -> s.bridge.deleteHelper(s.bridge.initHelper());
            case "mutateNativeProperty" -> () -> s.calc.mutateNativeProperty("Value", "5", "java.lang.Integer");
            case "invokeForString" -> {
                s.calc.invokeGenericNative("Add", s.values, s.types, s.holder); // a value to read
                yield () -> s.holder.invokeForString("getValue");
            }
            default -> apiOperation(args[0], args[1]);
        };
        int threads = args.length > 3 ? Integer.parseInt(args[3]) : 1;
        org.orvane.net.Object corlib = new org.orvane.net.Object(org.orvane.net.Object.loadAssmblyByName("mscorlib"));
        Runnable collections = () -> {
            org.orvane.net.Object.invokeStaticGenericNative(corlib, "System.GC", "CollectionCount", new Object[] {"0"},
                    new String[] {"java.lang.Integer"}, s.holder);
            System.out.println("NURSERY_COLLECTIONS " + s.holder.invokeForString("getValue"));
        };
        collections.run();
        Runtime.getRuntime().addShutdownHook(new Thread(collections));
        long seconds = (long) (Double.parseDouble(args[2]) * 1e9);
        long perRun = args[1].startsWith("api:callback") ? CALLBACK_CALLS_PER_RUN : 1;
        if (threads == 1) {
            System.out.println("CALLS " + loop(op, seconds) * perRun);
            return;
        }
        java.util.concurrent.atomic.AtomicLong calls = new java.util.concurrent.atomic.AtomicLong();
        Thread[] workers = new Thread[threads];
        for (int t = 0; t < threads; t++) {
            workers[t] = new Thread(() -> calls.addAndGet(loop(op, seconds)), "bexil-loop");
            workers[t].start();
        }
        for (Thread w : workers) {
            try {
                w.join();
            } catch (InterruptedException e) {
                throw new IllegalStateException(e);
            }
        }
        System.out.println("CALLS " + calls.get() * perRun);
    }

    static final int CALLBACKS_PER_RUN = 1000;
    // Bench.Reflection.CallJava warms up with 1000 calls of its own before the timed ones.
    static final long CALLBACK_CALLS_PER_RUN = 2 * CALLBACKS_PER_RUN;

    /** The Java API's operations: api:Add, api:Greet, api:Value, api:new, api:held, api:Sum, api:bytesIn, api:bytesOut. */
    static Runnable apiOperation(String assemblyPath, String op) {
        org.orvane.net.api.NetAssembly assembly = org.orvane.net.api.NetAssembly.loadFile(java.nio.file.Path.of(assemblyPath));
        org.orvane.net.api.NetObject calc = assembly.newInstance("Bench.Calc");
        double[] thousand = new double[1000];
        byte[] mib = new byte[1 << 20];
        return switch (op) {
            case "api:Add" -> () -> calc.call(int.class, "Add", 2, 3);
            case "api:Greet" -> () -> calc.call(String.class, "Greet", "Java");
            case "api:Value" -> () -> calc.get(int.class, "Value");
            case "api:new" -> () -> assembly.newInstance("Bench.Calc").close();
            case "api:held" -> () -> calc.call("Add", 2, 3).close();
            case "api:Sum" -> () -> calc.call(double.class, "Sum", thousand);
            case "api:bytesIn" -> () -> calc.call(int.class, "Length", mib);
            case "api:bytesOut" -> () -> calc.call(byte[].class, "Bytes");
            case "api:callback", "api:callbackThread" -> {
                java.util.function.IntUnaryOperator next = x -> x + 1;
                org.orvane.net.api.NetType reflection = assembly.type("Bench.Reflection");
                String method = op.equals("api:callback") ? "CallJava" : "CallJavaOnOwnThread";
                yield () -> reflection.call(String.class, method, next, CALLBACKS_PER_RUN);
            }
            default -> throw new IllegalArgumentException("unknown operation " + op);
        };
    }

    /** A second of warm-up, then the operation for the given time; answers the calls made after the warm-up. */
    static long loop(Runnable op, long nanos) {
        long warm = System.nanoTime() + 1_000_000_000L;
        while (System.nanoTime() < warm) op.run();
        long end = System.nanoTime() + nanos;
        long calls = 0;
        while (System.nanoTime() < end) {
            for (int i = 0; i < 1000; i++) op.run();
            calls += 1000;
        }
        return calls;
    }
}
