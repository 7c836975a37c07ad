package org.orvane.net.testing;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/** Small helpers over the raw native methods, for tests. */
public final class Bridge {
    /** A wrapper with handle zero, used to reach the instance native methods. */
    public static final org.orvane.net.Object BRIDGE = new org.orvane.net.Object();

    private Bridge() {}

    public static org.orvane.net.Object wrap(long handle) {
        return new org.orvane.net.Object(handle);
    }

    /** Widens a 32-bit handle from the int-returning entry points. */
    public static org.orvane.net.Object wrapInt(int handle) {
        return new org.orvane.net.Object(Integer.toUnsignedLong(handle));
    }

    /** The build's folder of compiled C# fixtures. */
    public static Path fixtureDir() {
        String dir = System.getProperty("bexil.fixtures");
        if (dir == null) throw new IllegalStateException("system property bexil.fixtures is not set");
        return Paths.get(dir);
    }

    /** The full path of a compiled fixture assembly, e.g. fixture("Invocation") for Invocation.dll. */
    public static Path fixture(String name) {
        Path p = fixtureDir().resolve(name + ".dll");
        if (!Files.exists(p)) throw new IllegalStateException("fixture not built: " + p);
        return p;
    }

    /** Loads a fixture with loadAssmbly and wraps the assembly handle. */
    public static org.orvane.net.Object loadFixture(String name) {
        return wrap(org.orvane.net.Object.loadAssmbly(fixture(name).toString()));
    }

    /** The text of a handle that holds a System.String (through its unique Clone method). */
    public static String text(long handle) {
        return wrap(handle).invokeForString("Clone");
    }

    /** A new result holder. */
    public static org.orvane.net.Object holder() {
        return wrap(BRIDGE.initHelper());
    }

    public static String holderValue(org.orvane.net.Object holder) {
        return holder.invokeForString("getValue");
    }

    public static String holderType(org.orvane.net.Object holder) {
        return holder.invokeForString("getType");
    }

    /** The full .NET type name of the object behind a handle (rendered through a holder). */
    public static String netTypeOf(long handle) {
        org.orvane.net.Object h = holder();
        try {
            wrap(handle).invokeGenericNative("GetType", new Object[0], new String[0], h);
            return holderValue(h);
        } finally {
            BRIDGE.deleteHelper(h.plongObj);
        }
    }

    public static void release(long... handles) {
        for (long h : handles) BRIDGE.deleteHelper(h);
    }
}
