package org.orvane.net.api;

import org.orvane.net.api.Conversions.Target;

/** The two forms a call's result is asked for in: held, or rendered into a result holder. */
final class Results {
    /** A call that answers the handle of its result. */
    @FunctionalInterface
    interface Held {
        long call(java.lang.Object[] values, String[] types);
    }

    /** The same call, rendering its result into a holder. */
    @FunctionalInterface
    interface Rendered {
        void call(java.lang.Object[] values, String[] types, org.orvane.net.Object holder);
    }

    private Results() {}

    /**
     * The result of a call as the requested Java type. A primitive whose .NET
     * text is exact is read from a holder in one call; any other result is
     * held, converted and released; void results are released unread.
     */
    static <T> T typed(Class<T> type, Target t, java.lang.Object[] values, String[] types, Held held,
            Rendered rendered) {
        if (t == Target.VOID) {
            Natives.release(held.call(values, types));
            return null;
        }
        if (Conversions.fromHolderDirectly(type, t)) {
            org.orvane.net.Object holder = Natives.newHolder();
            try {
                rendered.call(values, types, holder);
                return cast(Conversions.fromHolder(holder, t, type));
            } finally {
                Natives.release(holder.plongObj);
            }
        }
        return fromHandle(held.call(values, types), type, t);
    }

    /** A new handle as the requested Java type: adopted when a NetObject is asked for, else converted and released. */
    static <T> T fromHandle(long handle, Class<T> type, Target t) {
        if (t == Target.HELD) return cast(new NetObject(handle));
        try {
            return cast(Conversions.fromHandle(handle, t, type));
        } finally {
            Natives.release(handle);
        }
    }

    /** The converted value as T; for a primitive T the boxed value stands for it. */
    @SuppressWarnings("unchecked")
    static <T> T cast(java.lang.Object value) {
        return (T) value;
    }
}
