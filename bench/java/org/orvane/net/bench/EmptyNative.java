package org.orvane.net.bench;

/**
 * The harness's own tiny native library: the empty JNI call, and the floors
 * under the bridge's calls (each entry point's least JNI reads, one call of
 * an empty managed method, Mono's two thread-state transitions of a call).
 */
final class EmptyNative {
    private EmptyNative() {}

    static native void empty();

    /**
     * Remembers what the floors compare with, once, and the empty managed
     * method: at the address entry on CoreCLR, or on Mono Bench.Entry.DoNothing
     * of the assembly at fixture; true when the bridge runs on Mono (and this
     * thread has called it).
     */
    static native boolean prepare(Class<?> wrapper, String integerName, long entry, String fixture);

    static native void runtimeEntry();

    /** On CoreCLR, the address of the [UnmanagedCallersOnly] method that makes an object (0 on Mono). */
    static native void prepareMaker(long maker);

    /** The runtime entry of a call that makes an object: a new object into array slot slot % 1024. */
    static native void runtimeEntryMaking(int slot);

    static native long invokeReads(Object self, String name, Object[] values, String[] types);

    static native long genericReads(Object self, String name, Object[] values, String[] types, Object holder);

    static native long staticReads(Object assembly, String className, String name, Object[] values, String[] types);

    static native long createReads(String className, Object assembly, Object[] params, String[] types);

    static native long propertyReads(Object self, String property, String type);

    static native long genericPropertyReads(Object self, String property, Object holder);

    static native long mutateReads(Object self, String property, Object value, String type);

    /** Copies the text that stringCallReads answers with, once. */
    static native void rememberResult(String text);

    static native String stringCallReads(Object self, String name);

    static native long textReads(String value);

    static native void monoTransitions();

    static native void monoEntryAsBridge();

    static native void monoString(String value);

    /** Remembers the IntUnaryOperator the callback floors call. */
    static native void prepareCallback(java.util.function.IntUnaryOperator op);

    /** n JNI CallIntMethod calls of the operator from native code on this thread; their sum. */
    static native long callInts(int n);

    /** n such calls on a native thread of its own attached as a daemon: ns per call. */
    static native double callIntsOnThread(int n);
}
