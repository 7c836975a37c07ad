package org.orvane.net.foundation;

import static org.orvane.net.testing.Bridge.BRIDGE;

import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/** Overflows the stack inside .NET on a JVM thread, then would call again. */
public final class StackOverflowMain {
    public static void main(String[] args) {
        Runtime.getRuntime().addShutdownHook(new Thread(() -> System.out.println("<<hook>>ran")));
        org.orvane.net.Object assembly = Bridge.loadFixture("Foundation");
        org.orvane.net.Object thrower = Bridge.wrap(
                BRIDGE.createInstanceLib("Foundation.Thrower", assembly, new Object[0], new String[0]));
        try {
            thrower.invokeNative("Recurse", new Object[] {"0"}, new String[] {"java.lang.Integer"});
        } catch (NetException e) {
            System.out.println("<<overflow>>" + e.getMessage().contains("System.StackOverflowException"));
        }
        org.orvane.net.Object holder = Bridge.holder();
        thrower.invokeGenericNative("Add", new Object[] {"2", "3"},
                new String[] {"java.lang.Integer", "java.lang.Integer"}, holder);
        System.out.println("<<after>>" + Bridge.holderValue(holder));
    }
}
