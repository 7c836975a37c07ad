package org.orvane.net.host;

import static org.orvane.net.testing.Bridge.BRIDGE;

import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/** The steps the host tests mix: Java and .NET faults, round trips, collections on both sides. */
final class Faults {
    private Faults() {}

    static int depth(int n) {
        return depth(n + 1) + 1;
    }

    /** Recurses until StackOverflowError, and catches it. */
    static void javaStackOverflow() {
        try {
            depth(0);
            throw new AssertionError("no StackOverflowError");
        } catch (StackOverflowError expected) {
            // what the step is for
        }
    }

    /** count implicit NullPointerExceptions, each caught. */
    static void implicitNullPointers(int count) {
        String nothing = null;
        for (int i = 0; i < count; i++) {
            try {
                nothing.length();
                throw new AssertionError("no NullPointerException");
            } catch (NullPointerException expected) {
                // what the step is for
            }
        }
    }

    /** A .NET NullReferenceException through the bridge, caught as NetException. */
    static void managedNullReference(long thrower) {
        try {
            Bridge.wrap(thrower).invokeNative("ThrowNull", new Object[0], new String[0]);
            throw new AssertionError("ThrowNull returned");
        } catch (NetException e) {
            if (!e.getMessage().contains("System.NullReferenceException")) throw e;
        }
    }

    /** The text, to .NET and back. */
    static String roundTrip(String text) {
        long h = BRIDGE.nativeString(text);
        try {
            return Bridge.text(h);
        } finally {
            BRIDGE.deleteHelper(h);
        }
    }

    /** A round trip that must come back unchanged. */
    static void checkedRoundTrip(String text) {
        if (!roundTrip(text).equals(text)) throw new AssertionError("text mixed up: " + text);
    }

    /** A JVM collection, then a managed one through the Foundation fixture. */
    static void collectBoth(org.orvane.net.Object foundation) {
        System.gc();
        BRIDGE.deleteHelper(org.orvane.net.Object.invokeStaticNative(foundation, "Foundation.Gc", "Collect",
                new Object[0], new String[0]));
    }
}
