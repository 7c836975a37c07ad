package consumer;

import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetType;

/** One call into .NET's base library through the installed artifact and its bundled native library. */
public final class Main {
    private Main() {}

    public static void main(String[] args) {
        try (NetAssembly core = NetAssembly.coreLibrary()) {
            NetType math = core.type("System.Math");
            System.out.println("System.Math.Max(3, 7) = " + math.call(int.class, "Max", 3, 7));
        }
    }
}
