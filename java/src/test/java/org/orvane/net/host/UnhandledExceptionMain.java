package org.orvane.net.host;

import static org.orvane.net.testing.Bridge.BRIDGE;

import org.orvane.net.testing.Bridge;

/**
 * Raises an exception that no .NET code catches on .NET's own threads.
 * Arguments: the kinds ("Pool", "Thread", "Finalizer", comma-separated),
 * then what the shutdown hook does ("call": a string round trip through the
 * bridge; "collect": a managed collection with finalizers).
 * Prints "<<alive>>" when the JVM is still up a few seconds later.
 */
public final class UnhandledExceptionMain {
    public static void main(String[] args) throws Exception {
        String hookWork = args.length > 1 ? args[1] : "call";
        org.orvane.net.Object assembly = Bridge.loadFixture("Foundation");
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            if (hookWork.equals("collect")) {
                BRIDGE.deleteHelper(org.orvane.net.Object.invokeStaticNative(assembly, "Foundation.Gc",
                        "CollectAndFinalize", new Object[0], new String[0]));
                System.out.println("<<hook>>collected");
            } else {
                System.out.println("<<hook>>" + Faults.roundTrip("from the hook"));
            }
            System.out.flush();
        }));
        for (String kind : args[0].split(",")) {
            BRIDGE.deleteHelper(org.orvane.net.Object.invokeStaticNative(assembly, "Foundation.Background",
                    kind.equals("Finalizer") ? "ThrowInFinalizer" : "ThrowOn" + kind,
                    new Object[] {"boom on " + kind}, new String[] {"java.lang.String"}));
        }
        for (int i = 0; i < 30; i++) {
            Thread.sleep(100);
            BRIDGE.deleteHelper(org.orvane.net.Object.invokeStaticNative(assembly, "Foundation.Gc", "Collect",
                    new Object[0], new String[0]));
        }
        System.out.println("<<alive>>" + Faults.roundTrip("still here"));
    }
}
