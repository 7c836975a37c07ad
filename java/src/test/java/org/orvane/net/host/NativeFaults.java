package org.orvane.net.host;

/** Native faults from the suite's own JNI library (system property bexil.faultLibrary). */
final class NativeFaults {
    static {
        String lib = System.getProperty("bexil.faultLibrary");
        if (lib == null) throw new IllegalStateException("system property bexil.faultLibrary is not set");
        System.load(lib);
    }

    private NativeFaults() {}

    /** Executes ud2: SIGILL. */
    static native void illegalInstruction();

    /** Writes to address 8: SIGSEGV in native code. */
    static native void writeToAddress8();

    /** Raises the signal on the calling thread. */
    static native void raise(int signal);
}
