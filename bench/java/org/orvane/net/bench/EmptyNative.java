package org.orvane.net.bench;

/**
 * The harness's own tiny native library: the empty JNI call, and the floors
 * under the bridge's calls (the JNI reads of an entry point's arguments as
 * the bridge makes them, and Mono's two thread-state transitions of a call).
 */
final class EmptyNative {
    private EmptyNative() {}

    static native void empty();

    /**
     * Remembers what the floors compare with, once, on the thread that then
     * measures; true when Mono's transitions can be measured in this process
     * (the bridge runs on Mono and this thread has called it).
     */
    static native boolean prepare(Class<?> wrapper, String integerName);

    static native long invokeReads(Object self, String name, Object[] values, String[] types);

    static native long createReads(String className, Object assembly, Object[] params, String[] types);

    static native long propertyReads(Object self, String property, String type);

    static native void monoTransitions();

    static native void monoString(String value);
}
