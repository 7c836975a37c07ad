package org.orvane.net.bench;

import java.util.Base64;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;

/**
 * The Java API's rows, each beside the raw natives doing the same work in
 * the same fork: "api: ..." and "natives: ..." with the same call named.
 * The natives pass arrays as .NET builds them one element at a time, or as
 * Base64 text, the ways open to them.
 */
final class ApiRows {
    static final String ADD = "call(int.class, \"Add\", 2, 3)";
    static final String MIB_ARGUMENT = "1 MiB byte[] argument";
    static final String MIB_RESULT = "1 MiB byte[] result";
    static final String WRAPPER = "org.orvane.net.Object";

    private ApiRows() {}

    static void run(CallSubjects s, String assemblyPath) {
        NetAssembly assembly = NetAssembly.loadFile(java.nio.file.Path.of(assemblyPath));
        NetObject calc = assembly.newInstance("Bench.Calc");
        org.orvane.net.Object core = new org.orvane.net.Object(org.orvane.net.Object.loadAssmblyByName("mscorlib"));
        double[] thousand = new double[1000];
        for (int i = 0; i < thousand.length; i++) thousand[i] = i;
        byte[] mib = new byte[1 << 20];
        for (int i = 0; i < mib.length; i++) mib[i] = (byte) (i * 31);
        Object[] twoThree = {"2", "3"};

        // The results summed on each thread and added to the shared sink once a run: a field that
        // all threads wrote on every call would be timed with the calls (its cache line moving
        // between processors), and not the calls' own scaling.
        Fork.Op api = n -> {
            long sum = 0;
            for (int i = 0; i < n; i++) sum += calc.call(int.class, "Add", 2, 3);
            Fork.sink += sum;
        };
        row("api: " + ADD, api);
        row("api: " + ADD + Harness.EIGHT, () -> Fork.measureParallel(8, api));
        row("natives: " + ADD, n -> {
            for (int i = 0; i < n; i++) {
                s.calc.invokeGenericNative("Add", twoThree, s.types, s.holder);
                Fork.sink += Integer.parseInt(s.holder.invokeForString("getValue"));
            }
        });
        String greet = "call(String.class, \"Greet\", \"Java\")";
        row("api: " + greet, n -> {
            for (int i = 0; i < n; i++) Fork.sink += calc.call(String.class, "Greet", "Java").length();
        });
        row("natives: " + greet, n -> {
            for (int i = 0; i < n; i++) {
                s.calc.invokeGenericNative("Greet", new Object[] {"Java"}, new String[] {"java.lang.String"}, s.holder);
                Fork.sink += s.holder.invokeForString("getValue").length();
            }
        });
        String value = "get(int.class, \"Value\")";
        row("api: " + value, n -> {
            for (int i = 0; i < n; i++) Fork.sink += calc.get(int.class, "Value");
        });
        row("natives: " + value, n -> {
            for (int i = 0; i < n; i++) {
                s.calc.accessGenericNativeProperty("Value", s.holder);
                Fork.sink += Integer.parseInt(s.holder.invokeForString("getValue"));
            }
        });
        row("api: newInstance + close", n -> {
            for (int i = 0; i < n; i++) assembly.newInstance("Bench.Calc").close();
        });
        row("natives: newInstance + close", n -> {
            for (int i = 0; i < n; i++)
                s.bridge.deleteHelper(s.bridge.createInstanceLib("Bench.Calc", s.assembly, new Object[0], new String[0]));
        });
        row("api: held result + close", n -> {
            for (int i = 0; i < n; i++) calc.call("Add", 2, 3).close();
        });
        row("natives: held result + close", n -> {
            for (int i = 0; i < n; i++) s.bridge.deleteHelper(s.calc.invokeNative("Add", twoThree, s.types));
        });
        String sum = "call(double.class, \"Sum\", double[1000])";
        row("api: " + sum, n -> {
            for (int i = 0; i < n; i++) Fork.sink += (long) (double) calc.call(double.class, "Sum", thousand);
        });
        row("natives: " + sum, n -> {
            for (int i = 0; i < n; i++) Fork.sink += (long) nativeSum(s, core, thousand.length);
        });
        row("api: " + MIB_ARGUMENT, n -> {
            for (int i = 0; i < n; i++) Fork.sink += calc.call(int.class, "Length", mib);
        });
        row("natives: " + MIB_ARGUMENT + " (Base64 text)", n -> {
            for (int i = 0; i < n; i++) Fork.sink += nativeLength(s, core, mib);
        });
        row("in .NET: a new " + MIB_ARGUMENT.replace(" argument", "") + " filled by one copy", () -> Fork.measureNet(
                iterations -> {
                    org.orvane.net.Object.invokeStaticGenericNative(s.assembly, "Bench.Reflection", "NewMiB",
                            new Object[] {Integer.toString(iterations)}, new String[] {"java.lang.Integer"}, s.holder);
                    return Double.parseDouble(s.holder.invokeForString("getValue"));
                }));
        row("api: " + MIB_RESULT, n -> {
            for (int i = 0; i < n; i++) Fork.sink += calc.call(byte[].class, "Bytes").length;
        });
        row("natives: " + MIB_RESULT + " (Base64 text)", n -> {
            for (int i = 0; i < n; i++) Fork.sink += nativeBytes(s, core).length;
        });
        String info = "call(String.class, \"Info\", \"t\", 1, \"x\") (params object[])";
        row("api: " + info, n -> {
            for (int i = 0; i < n; i++) Fork.sink += calc.call(String.class, "Info", "t", 1, "x").length();
        });
        // 100,000 ints of an iterator method: ns per whole sequence (1e14 / ns elements per second).
        NetObject numbers = calc.call("Numbers", 100_000);
        row("api: IEnumerable<int> of 100,000 iterated as Iterable<Integer>", n -> {
            for (int i = 0; i < n; i++) {
                for (int v : numbers.iterable(Integer.class)) Fork.sink += v;
            }
        });
        row("api: IEnumerable<int> of 100,000 copied by toList(Integer.class)", n -> {
            for (int i = 0; i < n; i++) Fork.sink += numbers.toList(Integer.class).size();
        });
        numbers.close();
        calc.close();
        callbacks(assemblyPath);
        assembly.close();
    }

    static final String CALLBACK = "api: .NET calls Java, Func<int,int> of an IntUnaryOperator, on ";
    static final String[] THREADS = {"the calling Java thread", "an attached .NET thread"};

    /**
     * Calls from .NET into Java: a Func<int,int> made of an IntUnaryOperator,
     * on both kinds of thread; their floors (the bare JNI call of the
     * operator from native code, .NET's own call of an empty native function
     * and of one that makes that JNI call); and each row's margin over the
     * last.
     */
    static void callbacks(String assemblyPath) {
        NetAssembly assembly = NetAssembly.loadFile(java.nio.file.Path.of(assemblyPath));
        java.util.function.IntUnaryOperator next = x -> x + 1;
        EmptyNative.prepareCallback(next);
        row("floor: a native JNI CallIntMethod of an IntUnaryOperator, on the calling Java thread", n -> {
            Fork.sink += EmptyNative.callInts(n);
        });
        row("floor: a native JNI CallIntMethod of an IntUnaryOperator, on a native thread attached as a daemon",
                () -> Fork.measureNet(EmptyNative::callIntsOnThread));
        NetType floors = assembly.type("Bench.Floors");
        row("floor: in .NET: P/Invoke of an empty native function",
                () -> Fork.measureNet(iterations -> Double.parseDouble(floors.call(String.class, "Empty", iterations))));
        String[] methods = {"CallJava", "CallJavaOnOwnThread"};
        String[] floorMethods = {"CallInt", "CallIntOnOwnThread"};
        for (int t = 0; t < 2; t++) {
            String method = methods[t];
            String floorMethod = floorMethods[t];
            double floor = measured("floor: in .NET: P/Invoke of a native JNI CallIntMethod of the IntUnaryOperator, on "
                    + THREADS[t], () -> Fork.measureNet(iterations -> Double.parseDouble(
                            floors.call(String.class, floorMethod, iterations))));
            double call = measured(CALLBACK + THREADS[t], () -> Fork.measureNet(iterations -> Double.parseDouble(
                    assembly.type("Bench.Reflection").call(String.class, method, next, iterations))));
            if (floor > 0 && call > 0) Fork.ratio("margin: " + CALLBACK + THREADS[t] + ", over its P/Invoke floor",
                    call / floor);
        }
        // The same delegate over a Java object of another interface: the general way (boxes, a frame, conversions).
        java.util.function.Function<Integer, Integer> boxed = x -> x + 1;
        row("api: .NET calls Java, Func<int,int> of a Function<Integer,Integer> (the general way), on "
                + THREADS[0], () -> Fork.measureNet(iterations -> Double.parseDouble(assembly.type("Bench.Reflection")
                        .call(String.class, "CallJava", boxed, iterations))));
        assembly.close();
    }

    /** As row, answering the figure (0 when the row was left out). */
    static double measured(String name, Measurement m) {
        try {
            return Fork.report(name, m.ns());
        } catch (RuntimeException e) {
            System.err.println("bench: row \"" + name + "\" left out: " + e);
            return 0;
        }
    }

    /** Reports a row, or says on standard error why it could not run. */
    static void row(String name, Fork.Op op) {
        row(name, () -> Fork.measure(op));
    }

    interface Measurement {
        double ns();
    }

    static void row(String name, Measurement m) {
        measured(name, m);
    }

    /** Sum(double[]) with an array that .NET fills one SetValue call at a time. */
    static double nativeSum(CallSubjects s, org.orvane.net.Object core, int length) {
        long type = org.orvane.net.Object.invokeStaticNative(core, "System.Type", "GetType",
                new Object[] {"System.Double"}, new String[] {"java.lang.String"});
        long array = org.orvane.net.Object.invokeStaticNative(core, "System.Array", "CreateInstance",
                new Object[] {new org.orvane.net.Object(type), Integer.toString(length)},
                new String[] {WRAPPER, "java.lang.Integer"});
        try {
            org.orvane.net.Object a = new org.orvane.net.Object(array);
            String[] types = {"java.lang.Double", "java.lang.Integer"};
            for (int i = 0; i < length; i++) {
                String v = Integer.toString(i);
                s.bridge.deleteHelper(a.invokeNative("SetValue", new Object[] {v, v}, types));
            }
            s.calc.invokeGenericNative("Sum", new Object[] {a}, new String[] {WRAPPER}, s.holder);
            return Double.parseDouble(s.holder.invokeForString("getValue"));
        } finally {
            s.bridge.deleteHelper(array);
            s.bridge.deleteHelper(type);
        }
    }

    /** Length(byte[]) with the bytes sent as Base64 text and decoded by .NET. */
    static int nativeLength(CallSubjects s, org.orvane.net.Object core, byte[] bytes) {
        long array = org.orvane.net.Object.invokeStaticNative(core, "System.Convert", "FromBase64String",
                new Object[] {Base64.getEncoder().encodeToString(bytes)}, new String[] {"java.lang.String"});
        try {
            s.calc.invokeGenericNative("Length", new Object[] {new org.orvane.net.Object(array)},
                    new String[] {WRAPPER}, s.holder);
            return Integer.parseInt(s.holder.invokeForString("getValue"));
        } finally {
            s.bridge.deleteHelper(array);
        }
    }

    /** Bytes() encoded as Base64 text by .NET, read as a string (Clone: the one overload that answers it) and decoded. */
    static byte[] nativeBytes(CallSubjects s, org.orvane.net.Object core) {
        long array = s.calc.invokeNative("Bytes", new Object[0], new String[0]);
        try {
            long text = org.orvane.net.Object.invokeStaticNative(core, "System.Convert", "ToBase64String",
                    new Object[] {new org.orvane.net.Object(array)}, new String[] {WRAPPER});
            try {
                return Base64.getDecoder().decode(new org.orvane.net.Object(text).invokeForString("Clone"));
            } finally {
                s.bridge.deleteHelper(text);
            }
        } finally {
            s.bridge.deleteHelper(array);
        }
    }
}
