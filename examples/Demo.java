import java.io.File;
import java.math.BigDecimal;
import java.nio.file.Path;
import org.orvane.net.NetException;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;

/**
 * The bridge from Java, each task twice: with the raw natives of
 * org.orvane.net.Object, and with the Java API (org.orvane.net.api) that
 * replaces them. First .NET's base library, then the demo's own C# library.
 */
public final class Demo {
    private static final org.orvane.net.Object BRIDGE = new org.orvane.net.Object();

    private Demo() {}

    public static void main(String[] args) {
        Path calculatorDll = new File(args.length > 0 ? args[0] : "build/demo/Calculator.dll").toPath();

        // Which library the loader took (-Dorg.orvane.net.runtime, default mono) and what .NET says it is.
        System.out.println("runtime: " + System.getProperty("org.orvane.net.runtime", "mono") + ", "
                + runtimeDescription(calculatorDll));

        System.out.println("-- .NET's base library --");
        System.out.println("natives: Math.Max(3, 7) = " + rawMax());
        System.out.println("API:     Math.Max(3, 7) = " + apiMax());
        String text = "Grüße aus Java \uD83C\uDF89";
        System.out.println("natives: \"" + text + "\".ToUpperInvariant() = " + rawUpper(text));
        System.out.println("API:     \"" + text + "\".ToUpperInvariant() = " + apiUpper(text));

        System.out.println("-- Calculator.dll --");
        long rawAssembly = org.orvane.net.Object.loadAssmbly(calculatorDll.toAbsolutePath().toString());
        long rawCalculator = BRIDGE.createInstanceLib("Demo.Calculator", new org.orvane.net.Object(rawAssembly),
                new Object[0], new String[0]);
        System.out.println("natives: Add(2, 40) = " + rawCall(rawCalculator, "Add", "2", "java.lang.Integer", "40",
                "java.lang.Integer"));
        try (NetAssembly library = NetAssembly.loadFile(calculatorDll);
                NetObject calculator = library.newInstance("Demo.Calculator")) {
            System.out.println("API:     Add(2, 40) = " + calculator.call(int.class, "Add", 2, 40));
            System.out.println("API:     Greet(\"Java\") = " + calculator.call(String.class, "Greet", "Java"));
            System.out.println("API:     Total(19.99, 3) = "
                    + calculator.call(BigDecimal.class, "Total", new BigDecimal("19.99"), 3));

            // .NET parses the natives' argument texts under the thread's culture; the API sends none.
            try (NetAssembly core = NetAssembly.coreLibrary();
                    NetObject thread = core.type("System.Threading.Thread").get("CurrentThread");
                    NetObject german = core.type("System.Globalization.CultureInfo").newInstance("de-DE");
                    NetObject previous = thread.get("CurrentCulture")) {
                thread.set("CurrentCulture", german);
                System.out.println("under de-DE, natives: Half(\"1.5\") = "
                        + rawCall(rawCalculator, "Half", "1.5", "java.lang.Double") + "  (the text 1.5 read as 15)");
                System.out.println("under de-DE, API:     Half(1.5) = " + calculator.call(double.class, "Half", 1.5));
                thread.set("CurrentCulture", previous);
            }

            try {
                calculator.call(int.class, "Add", 1);
            } catch (NetException e) {
                System.out.println("a failing call raises NetException (" + e.getNetType() + "): "
                        + e.getMessage().lines().findFirst().orElse(""));
            }
        }
        BRIDGE.deleteHelper(rawCalculator);
        BRIDGE.deleteHelper(rawAssembly);
        System.out.println("handles still held by the API: " + NetObject.liveCount());
        System.out.println("demo finished");
    }

    private static String runtimeDescription(Path calculatorDll) {
        try (NetAssembly library = NetAssembly.loadFile(calculatorDll)) {
            return library.type("Demo.Calculator").call(String.class, "Runtime");
        }
    }

    // --- the raw natives --------------------------------------------------

    private static String rawMax() {
        long core = org.orvane.net.Object.loadAssmblyByName("mscorlib");
        long holder = BRIDGE.initHelper();
        try {
            org.orvane.net.Object.invokeStaticGenericNative(new org.orvane.net.Object(core), "System.Math", "Max",
                    new Object[] {"3", "7"}, new String[] {"java.lang.Integer", "java.lang.Integer"},
                    new org.orvane.net.Object(holder));
            return new org.orvane.net.Object(holder).invokeForString("getValue");
        } finally {
            BRIDGE.deleteHelper(holder);
            BRIDGE.deleteHelper(core);
        }
    }

    private static String rawUpper(String text) {
        long handle = BRIDGE.nativeString(text);
        try {
            return new org.orvane.net.Object(handle).invokeForString("ToUpperInvariant");
        } finally {
            BRIDGE.deleteHelper(handle);
        }
    }

    /** A method called through the natives: arguments as text with their Java type names, the result as text. */
    private static String rawCall(long target, String method, String... textsAndTypes) {
        Object[] values = new Object[textsAndTypes.length / 2];
        String[] types = new String[values.length];
        for (int i = 0; i < values.length; i++) {
            values[i] = textsAndTypes[2 * i];
            types[i] = textsAndTypes[2 * i + 1];
        }
        long holder = BRIDGE.initHelper();
        try {
            org.orvane.net.Object result = new org.orvane.net.Object(holder);
            new org.orvane.net.Object(target).invokeGenericNative(method, values, types, result);
            return result.invokeForString("getValue") + " (" + result.invokeForString("getType") + ")";
        } finally {
            BRIDGE.deleteHelper(holder);
        }
    }

    // --- the API ----------------------------------------------------------

    private static int apiMax() {
        try (NetAssembly core = NetAssembly.coreLibrary()) {
            return core.type("System.Math").call(int.class, "Max", 3, 7);
        }
    }

    private static String apiUpper(String text) {
        try (NetAssembly core = NetAssembly.coreLibrary()) {
            NetType string = core.type("System.String");
            try (NetObject held = string.call("Copy", text)) {
                return held.call(String.class, "ToUpperInvariant");
            }
        }
    }
}
