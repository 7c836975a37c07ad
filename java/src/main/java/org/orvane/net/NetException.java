package org.orvane.net;

/**
 * A .NET exception that left a bridge call: {@link #getMessage()} is the .NET
 * exception's message and {@link #getNetType()} its full .NET type name, for
 * example "System.InvalidOperationException".
 */
public class NetException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    private final String netType;

    public NetException(String message, String netType) {
        super(message);
        this.netType = netType;
    }

    /** The full .NET type name of the exception. */
    public String getNetType() {
        return netType;
    }

    @Override
    public String toString() {
        return getClass().getName() + " (" + netType + "): " + getMessage();
    }
}
