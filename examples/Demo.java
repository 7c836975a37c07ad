import org.orvane.net.NetException;

/** Starts the bridge, sends text to .NET and back, and calls a small C# library. */
public final class Demo {
    public static void main(String[] args) {
        String calculatorDll = args.length > 0 ? args[0] : "build/demo/Calculator.dll";
        org.orvane.net.Object bridge = new org.orvane.net.Object();

        String text = "Grüße aus Java \uD83C\uDF89";
        long handle = bridge.nativeString(text);
        String back = new org.orvane.net.Object(handle).invokeForString("Clone");
        String upper = new org.orvane.net.Object(handle).invokeForString("ToUpperInvariant");
        System.out.println("sent to .NET:       " + text);
        System.out.println("came back:          " + back + (text.equals(back) ? "  (identical)" : "  (DIFFERENT)"));
        System.out.println("ToUpperInvariant(): " + upper);
        bridge.deleteHelper(handle);

        long assembly = org.orvane.net.Object.loadAssmbly(new java.io.File(calculatorDll).getAbsolutePath());
        long calculator = bridge.createInstanceLib("Demo.Calculator", new org.orvane.net.Object(assembly),
                new Object[0], new String[0]);
        long holder = bridge.initHelper();
        new org.orvane.net.Object(calculator).invokeGenericNative("Add", new Object[] {"2", "40"},
                new String[] {"java.lang.Integer", "java.lang.Integer"}, new org.orvane.net.Object(holder));
        org.orvane.net.Object result = new org.orvane.net.Object(holder);
        System.out.println("Calculator.Add(2, 40) = " + result.invokeForString("getValue") + " ("
                + result.invokeForString("getType") + ")");
        new org.orvane.net.Object(calculator).invokeGenericNative("Greet", new Object[] {"Java"},
                new String[] {"java.lang.String"}, result);
        System.out.println("Calculator.Greet(\"Java\") = " + result.invokeForString("getValue"));

        try {
            new org.orvane.net.Object(calculator).invokeNative("Add", new Object[] {"1"},
                    new String[] {"java.lang.Integer"});
        } catch (NetException e) {
            System.out.println("a failing call raises NetException (" + e.getNetType() + "): "
                    + e.getMessage().lines().findFirst().orElse(""));
        }
        for (long h : new long[] {holder, calculator, assembly}) bridge.deleteHelper(h);
        System.out.println("demo finished");
    }
}
