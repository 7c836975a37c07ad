package org.orvane.net.bench;

/**
 * What the measured calls act on, made once per JVM: the bridge, the
 * benchmark's C# assembly, a Bench.Calc instance, a result holder (holding
 * Add's result), and the arguments of Add(2, 40) as typed text.
 */
final class CallSubjects {
    final org.orvane.net.Object bridge = new org.orvane.net.Object();
    final org.orvane.net.Object assembly;
    final org.orvane.net.Object calc;
    final org.orvane.net.Object holder;
    final Object[] values = {"2", "40"};
    final String[] types = {"java.lang.Integer", "java.lang.Integer"};

    CallSubjects(String assemblyPath) {
        assembly = new org.orvane.net.Object(org.orvane.net.Object.loadAssmbly(assemblyPath));
        calc = new org.orvane.net.Object(
                bridge.createInstanceLib("Bench.Calc", assembly, new Object[0], new String[0]));
        holder = new org.orvane.net.Object(bridge.initHelper());
        calc.invokeGenericNative("Add", values, types, holder); // a value for invokeForString to read
    }

    /**
     * On CoreCLR, the address of an [UnmanagedCallersOnly] method that does
     * nothing, from the assembly at unmanagedEntry (compiled for .NET); 0 on Mono.
     */
    long unmanagedEntry(String unmanagedEntry) {
        return unmanagedAddress(unmanagedEntry, "Address");
    }

    /** As unmanagedEntry, the [UnmanagedCallersOnly] method that makes an object. */
    long unmanagedMaker(String unmanagedEntry) {
        return unmanagedAddress(unmanagedEntry, "MakerAddress");
    }

    private long unmanagedAddress(String unmanagedEntry, String method) {
        if (System.getProperty("org.orvane.net.library", "").contains("libbexil-mono")) return 0;
        if (unmanagedEntry.isEmpty()) throw new IllegalStateException("bench.unmanagedEntry is not set");
        org.orvane.net.Object from = new org.orvane.net.Object(org.orvane.net.Object.loadAssmbly(unmanagedEntry));
        org.orvane.net.Object.invokeStaticGenericNative(from, "Bench.UnmanagedEntry", method, new Object[0],
                new String[0], holder);
        long address = Long.parseLong(holder.invokeForString("getValue"));
        calc.invokeGenericNative("Add", values, types, holder);
        return address;
    }

    /** Makes the calling thread known to the runtime with one call of the bridge. */
    void attachThisThread() {
        bridge.deleteHelper(bridge.initHelper());
    }
}
