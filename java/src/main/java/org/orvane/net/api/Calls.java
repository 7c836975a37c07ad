package org.orvane.net.api;

import org.orvane.net.api.Conversions.Target;

/** One API call through the channel: the arguments into the calling thread's frame, the call, the result. */
final class Calls {
    private Calls() {}

    /** The result of op on target (a handle, or 0) as the requested Java type. */
    static <T> T call(int op, long target, String type, String member, Class<T> resultType, Target t,
            java.lang.Object[] args) {
        return call(op, target, type, member, resultType, t, args, null);
    }

    /**
     * The same with options (type arguments, an extension scope; null for
     * none); holders among the arguments get their values after the call.
     */
    static <T> T call(int op, long target, String type, String member, Class<T> resultType, Target t,
            java.lang.Object[] args, CallOptions options) {
        Frame f = Frame.acquire(args.length);
        try {
            Arguments.write(f, args);
            java.lang.Object r = f.call(op, t.request, target, type, member, options);
            T result = cast(Conversions.read(f, r, t, resultType));
            CallOptions.Marks holders = f.markedHolders();
            if (holders != null) holders.fill();
            return result;
        } finally {
            f.release();
        }
    }

    /** The handle of op's result, held; the caller owns it. */
    static long held(int op, long target, String type, String member, java.lang.Object[] args) {
        Frame f = Frame.acquire(args.length);
        try {
            Arguments.write(f, args);
            f.call(op, Tags.REQUEST_HELD, target, type, member);
            return f.bits();
        } finally {
            f.release();
        }
    }

    /** The converted value as T; for a primitive T the boxed value stands for it. */
    @SuppressWarnings("unchecked")
    static <T> T cast(java.lang.Object value) {
        return (T) value;
    }
}
