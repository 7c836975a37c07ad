package org.orvane.net.invocation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.testing.Bridge.BRIDGE;
import static org.orvane.net.testing.Bridge.wrap;

import java.util.List;
import org.junit.jupiter.api.function.Executable;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/** The Invocation fixture assembly and the small helpers its tests share. */
final class Fixture {
    static final String WRAPPER = "org.orvane.net.Object";
    static final Object[] NO_VALUES = new Object[0];
    static final String[] NO_TYPES = new String[0];
    /**
     * For child JVMs whose standard output is compared: the JVM's own reports
     * (such as -Xcheck:jni's note that Mono took over the fault handlers) go
     * to standard error instead.
     */
    static final List<String> QUIET_VM = List.of("-XX:+DisplayVMOutputToStderr");

    private static org.orvane.net.Object assembly;

    private Fixture() {}

    /** Invocation.dll, loaded once per JVM. */
    static synchronized org.orvane.net.Object assembly() {
        if (assembly == null) assembly = Bridge.loadFixture("Invocation");
        return assembly;
    }

    /** A new object of a fixture class, made with its parameterless constructor. */
    static org.orvane.net.Object create(String className) {
        return wrap(BRIDGE.createInstanceLib(className, assembly(), NO_VALUES, NO_TYPES));
    }

    /** Type name and invariant text of the object behind a handle ("null" for a null object). */
    static String describeHandle(long handle) {
        long probe = BRIDGE.createInstanceLib("Invocation.Probe", assembly(), new Object[] {wrap(handle)},
                new String[] {WRAPPER});
        try {
            return wrap(probe).invokeForString("ToString");
        } finally {
            Bridge.release(probe);
        }
    }

    /** What a single typed value decodes to, seen by the Probe constructor (null included). */
    static String probe(String javaType, String text) {
        long probe = BRIDGE.createInstanceLib("Invocation.Probe", assembly(), new Object[] {text},
                new String[] {javaType});
        try {
            return wrap(probe).invokeForString("ToString");
        } finally {
            Bridge.release(probe);
        }
    }

    /** Calls a static method of Invocation.Statics or another fixture class and renders the result. */
    static String callStatic(String className, String method, Object[] values, String[] types) {
        org.orvane.net.Object holder = Bridge.holder();
        try {
            org.orvane.net.Object.invokeStaticGenericNative(assembly(), className, method, values, types, holder);
            return Bridge.holderValue(holder);
        } finally {
            Bridge.release(holder.plongObj);
        }
    }

    static int touchCount() {
        return Integer.parseInt(callStatic("Invocation.Statics", "TouchCount", NO_VALUES, NO_TYPES));
    }

    /** Sets the calling thread's .NET culture; returns the name of the previous one. */
    static String setCulture(String name) {
        return callStatic("Invocation.Locale", "SetCulture", new Object[] {name}, new String[] {"java.lang.String"});
    }

    /** Runs body under a .NET culture on the calling thread, then restores the previous culture. */
    static void underCulture(String name, Runnable body) {
        String previous = setCulture(name);
        try {
            body.run();
        } finally {
            setCulture(previous);
        }
    }

    /**
     * Asserts a failure under the convention of the call entry points: an
     * InvalidOperationException whose message is "Failure during call: " +
     * method + " error: " + the full text of the error, which starts with
     * errorStart. Returns the full text.
     */
    static String assertCallFailure(String method, String errorStart, Executable call) {
        NetException e = assertThrows(NetException.class, call);
        assertEquals("System.InvalidOperationException", e.getNetType(), e::getMessage);
        String prefix = "Failure during call: " + method + " error: ";
        String message = e.getMessage();
        assertTrue(message.startsWith(prefix + errorStart), () -> "expected " + prefix + errorStart + "... but got\n" + message);
        return message.substring(prefix.length());
    }

    /** The first line of a text. */
    static String firstLine(String text) {
        int end = text.indexOf('\n');
        return end < 0 ? text : text.substring(0, end);
    }
}
