package org.orvane.net.bench;

/**
 * One operation in a loop for a given time, for a sampling profiler to look
 * at: arguments are the benchmark's C# assembly, the operation
 * (invokeNative, invokeGenericNative, nativeString, createInstanceLib,
 * accessNativeProperty) and the seconds to run after a second of warm-up.
 */
public final class ProfileLoop {
    private ProfileLoop() {}

    public static void main(String[] args) {
        org.orvane.net.Object bridge = new org.orvane.net.Object();
        org.orvane.net.Object assembly = new org.orvane.net.Object(org.orvane.net.Object.loadAssmbly(args[0]));
        org.orvane.net.Object calc = new org.orvane.net.Object(
                bridge.createInstanceLib("Bench.Calc", assembly, new Object[0], new String[0]));
        org.orvane.net.Object holder = new org.orvane.net.Object(bridge.initHelper());
        Object[] values = {"2", "40"};
        String[] types = {"java.lang.Integer", "java.lang.Integer"};
        Runnable op = switch (args[1]) {
            case "invokeNative" -> () -> bridge.deleteHelper(calc.invokeNative("Add", values, types));
            case "invokeGenericNative" -> () -> calc.invokeGenericNative("Add", values, types, holder);
            case "nativeString" -> () -> bridge.deleteHelper(bridge.nativeString("bench"));
            case "createInstanceLib" -> () -> bridge.deleteHelper(
                    bridge.createInstanceLib("Bench.Calc", assembly, new Object[0], new String[0]));
            case "accessNativeProperty" -> () -> bridge.deleteHelper(calc.accessNativeProperty("Value", ""));
            default -> throw new IllegalArgumentException("unknown operation " + args[1]);
        };
        long warm = System.nanoTime() + 1_000_000_000L;
        while (System.nanoTime() < warm) op.run();
        System.out.println("START");
        System.out.flush();
        long end = System.nanoTime() + (long) (Double.parseDouble(args[2]) * 1e9);
        long calls = 0;
        while (System.nanoTime() < end) {
            for (int i = 0; i < 1000; i++) op.run();
            calls += 1000;
        }
        System.out.println("CALLS " + calls);
    }
}
