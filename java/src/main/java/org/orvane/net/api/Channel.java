package org.orvane.net.api;

import java.nio.ByteBuffer;

/**
 * The API's own natives, beside the sixteen of {@link org.orvane.net.Object}:
 * the native library binds them with JNI {@code RegisterNatives} when its
 * runtime starts (it exports nothing for them). Loading this class starts
 * the runtime, through a call of the sixteen that needs no .NET work, so its
 * natives are bound before any of them can be called. A runtime that cannot
 * start leaves them unbound: every call then fails with the reason
 * ({@link #checkStarted()}).
 *
 * <p>A call carries its arguments in the calling thread's {@link Frame}
 * (primitives as bits, held objects as handles, texts and arrays as the
 * Java objects in {@code refs} that the native side copies once each) and
 * finds its result there, or as the Java object the native returns: a
 * {@code String}, a primitive array, the packed {@code char[]} of a
 * {@code String[]}, the handles of held elements, or a failure's
 * description and exception handles.
 */
final class Channel {
    // Operations.
    static final int CALL = 1, CALL_STATIC = 2, GET = 3, GET_STATIC = 4, SET = 5, SET_STATIC = 6, NEW = 7,
            CONVERT = 8, TYPE_NAME = 9, CORE_LIBRARY = 10, LOAD_FILE = 11, LOAD_NAME = 12, SUBSCRIBE = 13,
            SUBSCRIBE_STATIC = 14, CALL_ASYNC = 15, CALL_ASYNC_STATIC = 16, THROW = 17, IMPLEMENT = 18,
            LOAD_FOLDER = 19;
    // Indexers, extension scopes, holders' values, enumeration in batches, copies, and a type's members.
    static final int ITEM_GET = 40, ITEM_SET = 41, REGISTER_SCOPE = 42, BY_REF_VALUE = 43, ENUMERATE = 44,
            NEXT_BATCH = 45, COPY_ALL = 46, COPY_MAP = 47, MAP_VALUES = 48, MEMBERS = 49, MEMBERS_OF = 50;
    /** An operation's flag: its last argument slot holds the call's options ({@link CallOptions}). */
    static final int WITH_OPTIONS = 0x100;
    // Statuses.
    static final int DONE = 0, FAILED = 1;

    /** Why the runtime did not start, or null once it runs. */
    private static final RuntimeException START_FAILURE = start();

    private Channel() {}

    private static RuntimeException start() {
        try {
            new org.orvane.net.Object().deleteHelper(0);
            return null;
        } catch (RuntimeException e) {
            return e;
        }
    }

    /** Fails as the runtime's start did, when it did. */
    static void checkStarted() {
        if (START_FAILURE != null) throw new IllegalStateException(START_FAILURE.getMessage(), START_FAILURE);
    }

    /** One call; its result is in the frame, or returned as a Java object. */
    static native Object call(long frame, int op, int request, int argCount, long target, String type, String member,
            Object[] refs);

    /** Releases a handle: false, with nothing done, for a number that is not a live handle. */
    static native boolean release(long handle);

    /** The address of a direct buffer's memory. */
    static native long address(ByteBuffer buffer);
}
