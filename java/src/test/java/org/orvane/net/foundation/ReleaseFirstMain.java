package org.orvane.net.foundation;

import static org.orvane.net.testing.Bridge.BRIDGE;

import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/**
 * Releases before any other call of the process: zero, then a made-up
 * number, printing "<<refused>>" with the .NET type and message of its
 * refusal; then one ordinary call, "<<call>>" with its text.
 */
public final class ReleaseFirstMain {
    public static void main(String[] args) {
        BRIDGE.deleteHelper(0);
        try {
            BRIDGE.deleteHelper(0x12345678L);
            System.out.println("<<refused>>nothing");
        } catch (NetException e) {
            System.out.println("<<refused>>" + e.getNetType() + "|" + e.getMessage().replace('\n', ' '));
        }
        long h = BRIDGE.nativeString("after");
        System.out.println("<<call>>" + Bridge.text(h));
        BRIDGE.deleteHelper(h);
    }
}
