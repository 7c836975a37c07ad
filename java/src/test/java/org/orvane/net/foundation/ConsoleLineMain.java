package org.orvane.net.foundation;

import static org.orvane.net.testing.Bridge.BRIDGE;

import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/** Makes one guarded failure and one preparation failure, marking each on stdout. */
public final class ConsoleLineMain {
    public static void main(String[] args) {
        org.orvane.net.Object assembly = Bridge.loadFixture("Foundation");
        long thrower = BRIDGE.createInstanceLib("Foundation.Thrower", assembly, new Object[0], new String[0]);
        System.out.println("<<guarded>>");
        System.out.flush();
        try {
            Bridge.wrap(thrower).invokeNative("ThrowNull", new Object[0], new String[0]);
        } catch (NetException e) {
            System.out.println("<<message>>" + e.getNetType() + "|" + e.getMessage().replace("\n", "\\n") + "<<end>>");
        }
        System.out.println("<<preparation>>");
        System.out.flush();
        long gone = BRIDGE.nativeString("gone");
        BRIDGE.deleteHelper(gone);
        try {
            Bridge.wrap(gone).invokeForString("Clone");
        } catch (NetException e) {
            System.out.println("<<message>>" + e.getNetType() + "<<end>>");
        }
        System.out.println("<<done>>");
    }
}
