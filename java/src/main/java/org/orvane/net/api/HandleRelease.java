package org.orvane.net.api;

import java.lang.ref.PhantomReference;
import java.lang.ref.ReferenceQueue;
import org.orvane.net.NetException;

/**
 * The release of one {@link NetObject}'s handle: by {@link NetObject#close()},
 * or by the thread "bexil-cleaner" once the garbage collector finds the
 * {@code NetObject} unreachable. Until then it is linked into a list of its
 * creating thread's stripe, which keeps it reachable; released, it is
 * unlinked and left to the collector as plain garbage, which it then never
 * has to process as a reference. (A {@link java.lang.ref.Cleaner} does the
 * same with one lock for all threads and a clearing call into the JVM on
 * every release; this costs a quarter of that.)
 */
final class HandleRelease extends PhantomReference<NetObject> {
    private static final ReferenceQueue<NetObject> FORGOTTEN = new ReferenceQueue<>();
    static final int STRIPES = 16;
    private static final Stripe[] LISTS = new Stripe[STRIPES];

    /**
     * One list of releases not yet made, and their number, guarded by
     * itself. Padded before and after (superclass fields come first), so the
     * stripes' fields and their monitors' words, which threads write, share
     * no cache line with another stripe's.
     */
    private static final class Stripe extends StripeFields {
        long q0, q1, q2, q3, q4, q5, q6, q7, q8, q9, q10, q11, q12, q13, q14, q15;
    }

    private static class StripeFields extends StripePadding {
        HandleRelease head;
        long live;
    }

    private static class StripePadding {
        long p0, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15;
    }

    static {
        for (int i = 0; i < STRIPES; i++) LISTS[i] = new Stripe();
        Thread cleaner = new Thread(HandleRelease::releaseForgotten, "bexil-cleaner");
        cleaner.setDaemon(true);
        cleaner.start();
    }

    private final long handle;
    private final Stripe stripe;
    private HandleRelease prev;
    private HandleRelease next;
    private boolean released;

    HandleRelease(NetObject owner, long handle) {
        super(owner, FORGOTTEN);
        this.handle = handle;
        stripe = LISTS[stripe()];
        synchronized (stripe) {
            next = stripe.head;
            if (next != null) next.prev = this;
            stripe.head = this;
            stripe.live++;
        }
    }

    /** The handles held and not yet released. */
    static long live() {
        long n = 0;
        for (Stripe s : LISTS) {
            synchronized (s) {
                n += s.live;
            }
        }
        return n;
    }

    /**
     * The calling thread's stripe, the same for all its uses: by its id, so
     * sixteen threads started one after another meet on none.
     */
    static int stripe() {
        return (int) Thread.currentThread().getId() & (STRIPES - 1);
    }

    /** Releases the handle, the first time only. */
    void release() {
        synchronized (stripe) {
            if (released) return;
            released = true;
            if (prev != null) prev.next = next;
            else stripe.head = next;
            if (next != null) next.prev = prev;
            prev = null;
            next = null;
            stripe.live--;
        }
        if (!Channel.release(handle)) {
            throw new NetException("handle 0x" + Long.toHexString(handle)
                    + " is not a live bexil handle (released or never issued)", "System.ObjectDisposedException");
        }
    }

    private static void releaseForgotten() {
        for (;;) {
            try {
                ((HandleRelease) FORGOTTEN.remove()).release();
            } catch (InterruptedException e) {
                return;
            } catch (RuntimeException e) {
                // Released by other means already (the raw natives): nothing is left to release.
            }
        }
    }
}
