package org.orvane.net.api;

import java.util.ArrayList;
import java.util.List;
import org.orvane.net.NetException;

/**
 * A failed call's .NET exceptions as {@link NetException}s: the one the
 * member raised, and its inner exceptions as causes (an AggregateException's
 * others as suppressed), each with its type, base types, message, .NET frames
 * and the held exception object. The description is text that .NET wrote
 * ({@code ApiFailures.cs}): numbers as two chars, texts as their length and
 * chars.
 */
final class Failures {
    private Failures() {}

    /**
     * The NetException of a failure: its description and the handles of its
     * exceptions. A Java exception that a callback threw and .NET let
     * through (javaCause: 1 + its stand-in's index in the chain) is thrown
     * as itself when it is the failure, else it becomes its stand-in's cause.
     */
    static NetException from(java.lang.Object failure, int javaCause) {
        java.lang.Object[] parts = (java.lang.Object[]) failure;
        Throwable java = javaCause > 0 && parts.length > 2 ? (Throwable) parts[2] : null;
        Reader in = new Reader((String) parts[0]);
        long[] handles = (long[]) parts[1];
        int n = in.number();
        NetException[] all = new NetException[n];
        int[] parents = new int[n];
        int[] relations = new int[n];
        for (int i = 0; i < n; i++) {
            parents[i] = in.number();
            relations[i] = in.number();
            String type = in.text();
            List<String> bases = new ArrayList<>();
            for (int b = in.number(); b > 0; b--) bases.add(in.text());
            String message = in.text();
            StackTraceElement[] frames = new StackTraceElement[in.number()];
            for (int k = 0; k < frames.length; k++) {
                String declaring = in.text();
                String method = in.text();
                String file = in.text();
                frames[k] = new StackTraceElement(declaring, method, file, in.number());
            }
            NetObject held = i < handles.length ? new NetObject(handles[i], false) : null;
            all[i] = withoutChannelFrames(new NetException(message, type, bases, frames, held), frames.length);
        }
        for (int i = 1; i < n; i++) {
            NetException parent = all[parents[i]];
            if (relations[i] == 0) parent.initCause(all[i]);
            else parent.addSuppressed(all[i]);
        }
        if (java != null) {
            if (javaCause == 1) {
                for (NetException e : all) {
                    if (e.getNetObject() != null) e.getNetObject().close();
                }
                throw Failures.<RuntimeException>sneaky(java);
            }
            if (javaCause <= n && all[javaCause - 1].getCause() == null) all[javaCause - 1].initCause(java);
        }
        return all[0];
    }

    /** Throws any throwable, checked or not, as itself. */
    @SuppressWarnings("unchecked")
    static <E extends Throwable> E sneaky(Throwable t) throws E {
        throw (E) t;
    }

    /** The Java frames of the channel itself, right after the .NET ones, are left out: the API's method stays. */
    private static NetException withoutChannelFrames(NetException e, int netFrames) {
        StackTraceElement[] all = e.getStackTrace();
        int skip = 0;
        while (netFrames + skip < all.length && isChannel(all[netFrames + skip].getClassName())) skip++;
        if (skip == 0) return e;
        StackTraceElement[] kept = new StackTraceElement[all.length - skip];
        System.arraycopy(all, 0, kept, 0, netFrames);
        System.arraycopy(all, netFrames + skip, kept, netFrames, all.length - netFrames - skip);
        e.setStackTrace(kept);
        return e;
    }

    private static boolean isChannel(String className) {
        return className.equals(Failures.class.getName()) || className.equals(Frame.class.getName())
                || className.equals(Calls.class.getName()) || className.equals(NetException.class.getName());
    }

    private static final class Reader {
        private final String text;
        private int at;

        Reader(String text) {
            this.text = text;
        }

        int number() {
            int n = (text.charAt(at) << 16) | text.charAt(at + 1);
            at += 2;
            return n;
        }

        String text() {
            int length = number();
            if (length < 0) return null;
            String s = text.substring(at, at + length);
            at += length;
            return s;
        }
    }
}
