package org.orvane.net.bench;

/**
 * What the measured calls act on, made once per JVM: the bridge, the
 * benchmark's C# assembly, a Bench.Calc instance, a result holder, and the
 * arguments of Add(2, 40) as typed text.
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
    }
}
