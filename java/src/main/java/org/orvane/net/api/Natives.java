package org.orvane.net.api;

/**
 * The raw native methods as the API uses them: a receiver for the instance
 * natives that ignore their receiver, the base library the API makes exact
 * values with, and short names for the steps every operation repeats.
 */
final class Natives {
    /** A wrapper with handle zero: the receiver of natives that do not use their receiver. */
    static final org.orvane.net.Object BRIDGE = new org.orvane.net.Object();
    /** The type name of an argument that is a wrapper of a held object. */
    static final String WRAPPER = "org.orvane.net.Object";
    /** The argument text that the natives turn into a .NET null. */
    static final String NULL_MARKER = "[NULL]";
    static final java.lang.Object[] NO_VALUES = new java.lang.Object[0];
    static final String[] NO_TYPES = new String[0];

    private static volatile org.orvane.net.Object coreLibrary;

    private Natives() {}

    static org.orvane.net.Object wrap(long handle) {
        return new org.orvane.net.Object(handle);
    }

    static void release(long handle) {
        BRIDGE.deleteHelper(handle);
    }

    /**
     * The assembly that defines System.Object (mscorlib on Mono), held for the
     * life of the process. It is found as the assembly of the string type, so
     * that no assembly name is assumed.
     */
    static org.orvane.net.Object coreLibrary() {
        org.orvane.net.Object core = coreLibrary;
        if (core == null) {
            synchronized (Natives.class) {
                core = coreLibrary;
                if (core == null) {
                    core = wrap(findCoreLibrary());
                    coreLibrary = core;
                }
            }
        }
        return core;
    }

    /** A new handle of the assembly that defines System.Object; the caller owns it. */
    static long findCoreLibrary() {
        long text = BRIDGE.nativeString("");
        try {
            long type = wrap(text).invokeNative("GetType", NO_VALUES, NO_TYPES);
            try {
                return wrap(type).accessNativeProperty("Assembly", "");
            } finally {
                release(type);
            }
        } finally {
            release(text);
        }
    }

    /** A new, empty result holder; the caller releases it. */
    static org.orvane.net.Object newHolder() {
        return wrap(BRIDGE.initHelper());
    }

    /** The .NET type name written into a result holder. */
    static String holderType(org.orvane.net.Object holder) {
        return holder.invokeForString("getType");
    }

    /** The value text written into a result holder. */
    static String holderValue(org.orvane.net.Object holder) {
        return holder.invokeForString("getValue");
    }

    /** Calls a static method of the base library and answers the handle of its result. */
    static long coreStatic(String className, String method, java.lang.Object[] values, String[] types) {
        return org.orvane.net.Object.invokeStaticNative(coreLibrary(), className, method, values, types);
    }
}
