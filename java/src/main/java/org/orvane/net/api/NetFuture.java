package org.orvane.net.api;

import java.util.concurrent.CompletableFuture;
import java.util.function.BiConsumer;
import org.orvane.net.NetException;

/**
 * The future of a .NET task ({@code callAsync}): completed by the task's
 * continuation, on the thread that completed the task (a .NET pool thread
 * as a rule), never by a thread that waits. A task's result is converted to
 * the requested type as {@code call} converts one; a faulted task completes
 * the future exceptionally with the typed {@link NetException}, a cancelled
 * one with a {@link java.util.concurrent.CancellationException}. When the
 * method took a {@code CancellationToken} that the API supplied,
 * {@link #cancel(boolean)} also cancels the .NET side.
 */
final class NetFuture<T> extends CompletableFuture<T> {
    private final Class<T> type;
    /** The CancellationTokenSource of the call's token, or null; closed once the task ended. */
    private volatile NetObject source;

    private NetFuture(Class<T> type) {
        this.type = type;
    }

    /** The future of a call of method, its type and arguments checked before any call. */
    static <T> NetFuture<T> of(Class<T> type, String method, java.lang.Object[] args) {
        java.util.Objects.requireNonNull(type, "type");
        java.util.Objects.requireNonNull(method, "method");
        Arguments.of(args);
        if (type != Void.class && type != void.class) Conversions.target(type);
        return new NetFuture<>(type);
    }

    /** Makes the call (op on target), with this future's completion after the arguments; answers this. */
    NetFuture<T> call(int op, long target, String typeName, String method, java.lang.Object[] args) {
        java.lang.Object[] all = java.util.Arrays.copyOf(args, args.length + 1);
        all[args.length] = completion();
        source(Calls.call(op, target, typeName, method, NetObject.class, Conversions.Target.HELD, all));
        return this;
    }

    /** What .NET calls when the task ends: (0, result), (1, exception) or (2, null) for a cancelled task. */
    private BiConsumer<Integer, NetObject> completion() {
        return (status, value) -> {
            try {
                if (status == 0) succeeded(value);
                else if (status == 1) failed(value);
                else super.cancel(false);
            } finally {
                NetObject s = source;
                if (s != null) s.close();
            }
        };
    }

    private void source(NetObject s) {
        if (s.isNull()) {
            s.close();
            return;
        }
        source = s;
        if (isDone()) s.close();
    }

    private void succeeded(NetObject held) {
        try {
            if (type == NetObject.class) {
                complete(Calls.cast(held));
                return;
            }
            try {
                complete(type == Void.class || type == void.class ? null : held.as(type));
            } finally {
                held.close();
            }
        } catch (RuntimeException e) {
            completeExceptionally(e);
        }
    }

    private void failed(NetObject exception) {
        int use = exception.enter();
        try {
            Calls.call(Channel.THROW, exception.handle(), null, null, Void.class, Conversions.Target.VOID,
                    NetObject.NO_ARGUMENTS);
            completeExceptionally(new IllegalStateException("bexil: the task's exception was not raised again"));
        } catch (RuntimeException e) {
            completeExceptionally(e);
        } finally {
            exception.exit(use);
            exception.close();
        }
    }

    /** Cancels the future and, when the API supplied the method's token, the .NET task's token. */
    @Override
    public boolean cancel(boolean mayInterruptIfRunning) {
        boolean cancelled = super.cancel(mayInterruptIfRunning);
        NetObject s = source;
        if (cancelled && s != null) {
            try {
                s.call("Cancel").close();
            } catch (IllegalStateException e) {
                // The task ended meanwhile and its source was closed: nothing to cancel.
            }
        }
        return cancelled;
    }
}
