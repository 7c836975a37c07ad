package org.orvane.net.api;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * One API call's values, in a direct buffer of the calling thread that the
 * native side and .NET read and write in place (its layout is the native
 * library's {@code api_frame.h}): the result slot, the status, the type and
 * member names of the call (when they fit; else they go as strings), then
 * one slot per argument. A slot holds a tag, a count, two 64-bit words and, once the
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
    static final int TYPE_CHARS = 48;
    static final int MEMBER_CHARS = 52;
    /** A failure's: 1 + the index in its chain of a Java exception that a callback threw; 0 for none. */
    static final int JAVA_CAUSE = 60;
    static final int NAMES = 64;
    static final int NAME_CHARS = 128;
    static final int ARGUMENTS = NAMES + 2 * NAME_CHARS;
    static final int SLOT = 32;
    // Within a slot.
    static final int TAG = 0;
    static final int COUNT = 4;
    static final int BITS = 8;
    static final int EXTRA = 16;
    static final int DATA = 24;

    private static final int INITIAL_SLOTS = 8;
    /** Room after the slots for the texts of arguments that the frame carries itself. */
    private static final int TEXT_BYTES = 1024;
    /** Texts up to this long go in the frame; longer ones as the strings, which the native side copies. */
    private static final int INLINE_CHARS = 256;

    /** A thread's frames: the ones in use are below depth. */
    private static final class Stack {
        Frame[] frames = new Frame[2];
        int depth;
    }

    private static final ThreadLocal<Stack> STACKS = ThreadLocal.withInitial(Stack::new);

    private final Stack stack;
    private ByteBuffer buffer;
    /** The same memory as chars, for bulk reads of a text. */
    private java.nio.CharBuffer chars;
    private long address;
    private int textStart;
    private int textUsed;
    private Object[] refs = new Object[4];
    private int refCount;
    private NetObject[] held = new NetObject[4];
    private int[] uses = new int[4];
    private int heldCount;
    int argCount;

    private Frame(Stack stack) {
        this.stack = stack;
        allocate(INITIAL_SLOTS);
    }

    /**
     * A frame over memory of .NET's, in which a call from .NET into Java
     * finds its arguments (slots of slots) and leaves its result (slot 0).
     */
    Frame(ByteBuffer view, long address, int slots) {
        this.stack = null;
        this.buffer = view;
        this.chars = view.asCharBuffer();
        this.address = address;
        this.textStart = ARGUMENTS + slots * SLOT;
    }

    /** The frame's memory in native byte order. */
    ByteBuffer buffer() {
        return buffer;
    }

    /** The chars of a text that .NET wrote at address at. */
    String textAt(long at, int n) {
        char[] text = new char[n];
        chars.get((int) (at - address) / 2, text, 0, n);
        return new String(text);
    }

    /** The Java object of a text or array written by the last {@link #object}, or null. */
    Object lastObject() {
        return refCount > 0 ? refs[refCount - 1] : null;
    }

    /** Starts a callback's result: no text, object or held object written yet. */
    void clearResult() {
        textUsed = 0;
        for (int i = 0; i < refCount; i++) refs[i] = null;
        refCount = 0;
    }

    /** Lets held objects entered by the result go. */
    void exitHeld() {
        for (int i = 0; i < heldCount; i++) {
            held[i].exit(uses[i]);
            held[i] = null;
        }
        heldCount = 0;
    }

    private void allocate(int slots) {
        textStart = ARGUMENTS + slots * SLOT;
        buffer = ByteBuffer.allocateDirect(textStart + TEXT_BYTES).order(ByteOrder.nativeOrder());
        chars = buffer.asCharBuffer();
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
        // One slot more than the arguments, for the call's options.
        if (ARGUMENTS + (args + 1) * SLOT > f.textStart) {
            f.allocate(Math.max(args + 1, 2 * (f.textStart - ARGUMENTS) / SLOT));
        }
        f.argCount = args;
        f.textUsed = 0;
        return f;
    }

    /** Ends the call: held arguments let go, objects dropped, the frame free for the thread's next call. */
    void release() {
        for (int i = 0; i < heldCount; i++) {
            held[i].exit(uses[i]);
            held[i] = null;
        }
        heldCount = 0;
        for (int i = 0; i < refCount; i++) refs[i] = null;
        refCount = 0;
        if (marks != null) marks.clear();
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

    /** A text: in the frame when it fits, else the string itself. */
    void string(int i, String s) {
        int n = s.length();
        int at = textStart + textUsed;
        if (n > INLINE_CHARS || at + 2 * n > buffer.capacity()) {
            object(i, Tags.STRING, s, n, 0);
            return;
        }
        putChars(at, s, n);
        textUsed += (2 * n + 7) & ~7;
        int slot = slot(i);
        buffer.putInt(slot + TAG, Tags.STRING);
        buffer.putInt(slot + COUNT, n);
        buffer.putLong(slot + BITS, -1); // no object: the text is here, at data
        buffer.putLong(slot + DATA, address + at);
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
        int use = o.enter();
        if (heldCount == held.length) {
            held = java.util.Arrays.copyOf(held, heldCount * 2);
            uses = java.util.Arrays.copyOf(uses, heldCount * 2);
        }
        held[heldCount] = o;
        uses[heldCount++] = use;
    }

    /** The arguments of this call that are holders or enum constants, for its options; made on first use. */
    private CallOptions.Marks marks;

    CallOptions.Marks marks() {
        if (marks == null) marks = new CallOptions.Marks();
        return marks;
    }

    /** The holders among this call's arguments, or null. */
    CallOptions.Marks markedHolders() {
        return marks != null && marks.holderCount() > 0 ? marks : null;
    }

    // --- The call --------------------------------------------------------------

    /**
     * Makes the call; a failure of .NET is thrown as the NetException it
     * describes. Answers the Java object the native side returned, if any.
     */
    Object call(int op, int request, long target, String type, String member) {
        return call(op, request, target, type, member, null);
    }

    /** The call with options: type arguments and an extension scope, beside the arguments' marks. */
    Object call(int op, int request, long target, String type, String member, CallOptions options) {
        if (options != null || (marks != null && marks.count() > 0)) {
            string(argCount, CallOptions.text(options, marks));
            argCount++;
            op |= Channel.WITH_OPTIONS;
        }
        // Names that fit go in the frame, which costs the native side no JNI call.
        int typeChars = type == null ? 0 : type.length();
        int memberChars = member == null ? 0 : member.length();
        Object r;
        if (typeChars + memberChars <= NAME_CHARS) {
            buffer.putInt(TYPE_CHARS, typeChars);
            buffer.putInt(MEMBER_CHARS, memberChars);
            putChars(NAMES, type, typeChars);
            putChars(NAMES + 2 * typeChars, member, memberChars);
            r = Channel.call(address, op, request, argCount, target, null, null, refCount > 0 ? refs : null);
        } else {
            r = Channel.call(address, op, request, argCount, target, type, member, refCount > 0 ? refs : null);
        }
        if (buffer.getInt(STATUS) == Channel.FAILED) throw Failures.from(r, buffer.getInt(JAVA_CAUSE));
        return r;
    }

    private void putChars(int at, String s, int n) {
        for (int k = 0; k < n; k++) buffer.putChar(at + 2 * k, s.charAt(k));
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

    /** The chars of a short text result, read here before the string is made of them. */
    private final char[] resultChars = new char[NAME_CHARS];

    /** A text result: the string the native side made, or the short one .NET wrote into the names (extra 1). */
    String text(Object returned) {
        if (returned != null) return (String) returned;
        int n = count();
        chars.get(NAMES / 2, resultChars, 0, n);
        return new String(resultChars, 0, n);
    }
}
