package org.orvane.net.api;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * One API call's values, in a direct buffer of the calling thread that the
 * native side and .NET read and write in place (its layout is the native
 * library's {@code api_frame.h}): the result slot, the status, then one slot
 * per argument. A slot holds a tag, a count, two 64-bit words and, once the
 * native side has copied a text or array, its address. Texts and arrays go
 * as the Java objects themselves, in {@code refs}; held objects as their
 * handles, entered for the length of the call.
 *
 * <p>Each thread keeps its frames for reuse, one per call under way on it
 * (a call from .NET back into Java that calls .NET again takes the next), so
 * a call allocates no buffer. {@link #release()} ends the call's use of its
 * frame.
 */
final class Frame {
    static final int RESULT = 0;
    static final int STATUS = 32;
    static final int RECORDS = 36;
    static final int ARGUMENTS = 64;
    static final int SLOT = 32;
    // Within a slot.
    static final int TAG = 0;
    static final int COUNT = 4;
    static final int BITS = 8;
    static final int EXTRA = 16;

    private static final int INITIAL_SLOTS = 8;

    /** A thread's frames: the ones in use are below depth. */
    private static final class Stack {
        Frame[] frames = new Frame[2];
        int depth;
    }

    private static final ThreadLocal<Stack> STACKS = ThreadLocal.withInitial(Stack::new);

    private final Stack stack;
    private ByteBuffer buffer;
    private long address;
    private Object[] refs = new Object[4];
    private int refCount;
    private NetObject[] held = new NetObject[4];
    private int heldCount;
    int argCount;

    private Frame(Stack stack) {
        this.stack = stack;
        allocate(INITIAL_SLOTS);
    }

    private void allocate(int slots) {
        buffer = ByteBuffer.allocateDirect(ARGUMENTS + slots * SLOT).order(ByteOrder.nativeOrder());
        address = Channel.address(buffer);
    }

    /** The calling thread's next free frame, with room for args arguments. */
    static Frame acquire(int args) {
        Channel.checkStarted();
        Stack s = STACKS.get();
        if (s.depth == s.frames.length) s.frames = java.util.Arrays.copyOf(s.frames, s.depth * 2);
        Frame f = s.frames[s.depth];
        if (f == null) f = s.frames[s.depth] = new Frame(s);
        s.depth++;
        if (ARGUMENTS + args * SLOT > f.buffer.capacity()) f.allocate(Math.max(args, 2 * (f.buffer.capacity() - ARGUMENTS) / SLOT));
        f.argCount = args;
        return f;
    }

    /** Ends the call: held arguments let go, objects dropped, the frame free for the thread's next call. */
    void release() {
        for (int i = 0; i < heldCount; i++) {
            held[i].exit();
            held[i] = null;
        }
        heldCount = 0;
        for (int i = 0; i < refCount; i++) refs[i] = null;
        refCount = 0;
        stack.depth--;
    }

    // --- Writing arguments -----------------------------------------------------

    private int slot(int i) {
        return ARGUMENTS + i * SLOT;
    }

    void bits(int i, int tag, long bits) {
        int at = slot(i);
        buffer.putInt(at + TAG, tag);
        buffer.putLong(at + BITS, bits);
    }

    void bits(int i, int tag, int count, long bits, long extra) {
        int at = slot(i);
        buffer.putInt(at + TAG, tag);
        buffer.putInt(at + COUNT, count);
        buffer.putLong(at + BITS, bits);
        buffer.putLong(at + EXTRA, extra);
    }

    /** A text or array: the object itself, count elements (extra: the chars of a packed String[]). */
    void object(int i, int tag, Object value, int count, long extra) {
        if (refCount == refs.length) refs = java.util.Arrays.copyOf(refs, refCount * 2);
        refs[refCount] = value;
        bits(i, tag, count, refCount++, extra);
    }

    /** A held object, entered until the call ends. */
    void held(int i, NetObject o) {
        enter(o);
        bits(i, Tags.HELD, 0, o.handle(), 0);
    }

    /** Enters a held object for the length of the call. */
    void enter(NetObject o) {
        o.enter();
        if (heldCount == held.length) held = java.util.Arrays.copyOf(held, heldCount * 2);
        held[heldCount++] = o;
    }

    // --- The call --------------------------------------------------------------

    /**
     * Makes the call; a failure of .NET is thrown as the NetException it
     * describes. Answers the Java object the native side returned, if any.
     */
    Object call(int op, int request, long target, String type, String member) {
        Object r = Channel.call(address, op, request, argCount, target, type, member, refCount > 0 ? refs : null);
        if (buffer.getInt(STATUS) == Channel.FAILED) throw Failures.from(r);
        return r;
    }

    // --- Reading the result ----------------------------------------------------

    int tag() {
        return buffer.getInt(RESULT + TAG);
    }

    int count() {
        return buffer.getInt(RESULT + COUNT);
    }

    long bits() {
        return buffer.getLong(RESULT + BITS);
    }

    long extra() {
        return buffer.getLong(RESULT + EXTRA);
    }
}
