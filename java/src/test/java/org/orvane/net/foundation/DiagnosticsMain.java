package org.orvane.net.foundation;

import static org.orvane.net.testing.Bridge.BRIDGE;

import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.testing.Bridge;

/** A raw call twice and a Java API call, for the diagnostics switch's bind and calls topics. */
public final class DiagnosticsMain {
    public static void main(String[] args) {
        org.orvane.net.Object assembly = Bridge.loadFixture("Foundation");
        long target = BRIDGE.createInstanceLib("Foundation.Target", assembly, new Object[0], new String[0]);
        for (int i = 0; i < 2; i++) {
            Bridge.release(Bridge.wrap(target).invokeNative("Add", new Object[] {"2", "3"},
                    new String[] {"java.lang.Integer", "java.lang.Integer"}));
        }
        Bridge.release(target);
        try (NetAssembly api = NetAssembly.loadFile(Bridge.fixture("Foundation"));
                NetObject t = api.newInstance("Foundation.Target")) {
            System.out.println("<<api>>" + t.call(int.class, "Add", 2, 3));
        }
    }
}
