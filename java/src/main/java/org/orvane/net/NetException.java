package org.orvane.net;

import java.util.Arrays;
import java.util.List;
import org.orvane.net.api.NetObject;

/**
 * A .NET exception that left a bridge call: {@link #getMessage()} is the .NET
 * exception's message and {@link #getNetType()} its full .NET type name, for
 * example "System.InvalidOperationException".
 *
 * <p>From the Java API ({@code org.orvane.net.api}) it is the exception that
 * the .NET member raised, as it raised it (reflection's
 * {@code TargetInvocationException} taken off): {@link #isA(String)} asks
 * for its base types and interfaces, {@link #getCause()} is its inner
 * exception (an {@code AggregateException}'s first one; the others are
 * {@linkplain #getSuppressed() suppressed}), its stack trace starts with the
 * .NET frames ({@link #getNetStackTrace()}), and {@link #getNetObject()}
 * holds the .NET exception object, to read its properties. From the raw
 * natives of {@link org.orvane.net.Object} it has their composed message and
 * type, and none of the rest.
 */
public class NetException extends RuntimeException {
    private static final long serialVersionUID = 1L;
    private static final StackTraceElement[] NO_FRAMES = new StackTraceElement[0];

    private final String netType;
    private final List<String> netBaseTypes;
    private final StackTraceElement[] netStackTrace;
    private final transient NetObject netObject;

    /**
     * A .NET exception known by its message and type alone.
     *
     * @param message the .NET message
     * @param netType the full .NET type name
     */
    public NetException(String message, String netType) {
        this(message, netType, List.of(), NO_FRAMES, null);
    }

    /**
     * A .NET exception with its base types, its .NET frames and its object.
     * The frames are put before this exception's own Java frames.
     *
     * @param message the .NET message
     * @param netType the full .NET type name
     * @param netBaseTypes the full names of its base classes and interfaces
     * @param netStackTrace its .NET frames, innermost first
     * @param netObject the .NET exception, held; may be null
     */
    public NetException(String message, String netType, List<String> netBaseTypes, StackTraceElement[] netStackTrace,
            NetObject netObject) {
        super(message);
        this.netType = netType;
        this.netBaseTypes = List.copyOf(netBaseTypes);
        this.netStackTrace = netStackTrace.clone();
        this.netObject = netObject;
        if (netStackTrace.length > 0) {
            StackTraceElement[] java = getStackTrace();
            StackTraceElement[] all = Arrays.copyOf(this.netStackTrace, this.netStackTrace.length + java.length);
            System.arraycopy(java, 0, all, this.netStackTrace.length, java.length);
            setStackTrace(all);
        }
    }

    /**
     * The full .NET type name of the exception.
     *
     * @return the type name, for example "System.ArgumentException"
     */
    public String getNetType() {
        return netType;
    }

    /**
     * Whether the .NET exception is of the named type: its own, one of its
     * base classes, or an interface it implements (for the raw natives'
     * exceptions, whose base types are not known, its own type only).
     *
     * @param netTypeName a full .NET type name, for example "System.ArgumentException"
     * @return whether the exception is one
     */
    public boolean isA(String netTypeName) {
        return netType.equals(netTypeName) || netBaseTypes.contains(netTypeName);
    }

    /**
     * The full names of the .NET exception's base classes, nearest first,
     * then of its interfaces.
     *
     * @return the names; empty for the raw natives' exceptions
     */
    public List<String> getNetBaseTypes() {
        return netBaseTypes;
    }

    /**
     * The .NET frames of the exception, innermost first, as its stack trace
     * begins: declaring type, method, and file and line where .NET knows
     * them.
     *
     * @return the frames; empty for the raw natives' exceptions
     */
    public StackTraceElement[] getNetStackTrace() {
        return netStackTrace.clone();
    }

    /**
     * The .NET exception object, held: {@code e.getNetObject().get(String.class, "ParamName")}.
     * It is released when this exception is garbage, or when closed.
     *
     * @return the held exception, or null for the raw natives' exceptions
     */
    public NetObject getNetObject() {
        return netObject;
    }

    @Override
    public String toString() {
        return getClass().getName() + " (" + netType + "): " + getMessage();
    }
}
