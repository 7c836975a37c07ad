package org.orvane.net.bench;

/** The empty JNI call of the harness's own tiny native library. */
final class EmptyNative {
    private EmptyNative() {}

    static native void empty();
}
