package org.orvane.net.api;

/**
 * A Java handler subscribed to a .NET event. {@link #close()} removes
 * exactly that handler from the event and lets the Java handler go; a .NET
 * copy of the handler's delegate called after that raises a
 * {@code System.ObjectDisposedException} in .NET. Closing twice does
 * nothing more.
 */
public final class NetSubscription implements AutoCloseable {
    private final NetObject subscription;

    NetSubscription(NetObject subscription) {
        this.subscription = subscription;
    }

    /**
     * Whether the handler was removed.
     *
     * @return true once closed
     */
    public boolean isClosed() {
        return subscription.isClosed();
    }

    @Override
    public void close() {
        synchronized (this) {
            if (subscription.isClosed()) return;
            try {
                subscription.call(Void.class, "Dispose");
            } finally {
                subscription.close();
            }
        }
    }

    @Override
    public String toString() {
        return subscription.isClosed() ? "NetSubscription[closed]" : "NetSubscription[" + subscription + "]";
    }
}
