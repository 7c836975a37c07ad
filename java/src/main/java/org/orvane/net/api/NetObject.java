package org.orvane.net.api;

import java.lang.invoke.MethodHandles;
import java.lang.invoke.VarHandle;
import java.util.Objects;
import java.util.concurrent.atomic.AtomicIntegerArray;
import org.orvane.net.api.Conversions.Target;

/**
 * A .NET object held by the bridge: call its methods, read and write its
 * properties and fields, or convert it to a Java value.
 *
 * <p><b>Ownership.</b> A {@code NetObject} owns one handle, which keeps the
 * .NET object alive. {@link #close()} releases it; use try-with-resources:
 * <pre>{@code
 * try (NetObject sb = core.type("System.Text.StringBuilder").newInstance("Hello")) {
 *     sb.call(void.class, "Append", ", .NET");
 *     String text = sb.call(String.class, "ToString");
 * }
 * }</pre>
 * A {@code NetObject} that becomes unreachable without being closed is
 * released by the daemon thread "bexil-cleaner" some time after the garbage
 * collector notices, so a forgotten object does not leak for the life of the
 * JVM; {@link #liveCount()} tells how many are held. Closing twice does
 * nothing. Any use of a closed object, as the target or as an argument, is an
 * {@link IllegalStateException}, raised without a native call.
 *
 * <p><b>Calls.</b> Each call is one call of the API's own natives (bound with
 * JNI {@code RegisterNatives}, nothing exported): the arguments travel in a
 * buffer of the calling thread as values (primitives as their bits, texts and
 * arrays copied whole, held objects by handle) and the result comes back the
 * same way, with no text that .NET parses and no extra call to learn whether
 * it is null.
 *
 * <p><b>Arguments</b> are plain Java values:
 * <table>
 * <caption>Java arguments and the .NET values they become</caption>
 * <tr><th>Java</th><th>.NET</th></tr>
 * <tr><td>{@code String}</td><td>{@code System.String}, every character as it is</td></tr>
 * <tr><td>{@code int}, {@code Integer}</td><td>{@code System.Int32}</td></tr>
 * <tr><td>{@code long}, {@code Long}</td><td>{@code System.Int64}</td></tr>
 * <tr><td>{@code short}, {@code Short}</td><td>{@code System.Int16}</td></tr>
 * <tr><td>{@code byte}, {@code Byte}</td><td>{@code System.Byte}, by its bits: {@code (byte) -1} is 255</td></tr>
 * <tr><td>{@code char}, {@code Character}</td><td>{@code System.Char}</td></tr>
 * <tr><td>{@code boolean}, {@code Boolean}</td><td>{@code System.Boolean}</td></tr>
 * <tr><td>{@code double}, {@code Double}</td><td>{@code System.Double}, bit for bit (negative zero, NaN)</td></tr>
 * <tr><td>{@code float}, {@code Float}</td><td>{@code System.Single}, bit for bit</td></tr>
 * <tr><td>{@link java.math.BigDecimal}</td><td>{@code System.Decimal} with the same scale; trailing zeros
 *     beyond the 28 places and 96 bits of digits that {@code Decimal} holds are dropped, as few as must be, so
 *     the value stays exact ({@code 1.2E+3} is 1200); a value that cannot be held exactly is an
 *     {@link IllegalArgumentException}</td></tr>
 * <tr><td>{@link java.util.Date}</td><td>{@code System.DateTime} of Kind Local for the same instant,
 *     to the millisecond</td></tr>
 * <tr><td>{@link java.time.Instant}</td><td>{@code System.DateTime} of Kind Utc</td></tr>
 * <tr><td>{@link java.time.LocalDateTime}</td><td>{@code System.DateTime} of Kind Unspecified</td></tr>
 * <tr><td>{@link java.time.OffsetDateTime}</td><td>{@code System.DateTimeOffset}; the offset in whole minutes,
 *     up to 14 hours</td></tr>
 * <tr><td>{@link java.time.LocalDate}</td><td>{@code System.DateOnly} on .NET; on Mono, which has none, the
 *     {@code DateTime} of its midnight, of Kind Unspecified</td></tr>
 * <tr><td>{@link java.time.Duration}</td><td>{@code System.TimeSpan}</td></tr>
 * <tr><td>{@code byte[]}, {@code short[]}, {@code int[]}, {@code long[]}, {@code float[]}, {@code double[]},
 *     {@code char[]}, {@code boolean[]}</td><td>the .NET array of the same elements ({@code Byte[]} by bits)</td></tr>
 * <tr><td>{@code String[]}</td><td>{@code System.String[]}, null elements kept</td></tr>
 * <tr><td>{@code NetObject[]}</td><td>an array of the objects' nearest common class, null elements kept
 *     ({@code Object[]} when they share no other class, are all null, or a value type would hold a null)</td></tr>
 * <tr><td>{@code NetObject}</td><td>the object it holds</td></tr>
 * <tr><td>{@link NetType}</td><td>its {@code System.Type}, as C#'s {@code typeof}: {@code JsonSerializer.Serialize(v, type)}</td></tr>
 * <tr><td>{@code null}</td><td>{@code null}, for a parameter of a reference or nullable type</td></tr>
 * </table>
 * Times are exact to the .NET tick (100 ns) and within the years 1 to 9999,
 * or refused with an {@link IllegalArgumentException}. Any other Java type is
 * an {@link IllegalArgumentException} that names it, raised before any
 * native call. A {@code String[]} or {@code NetObject[]} given alone is
 * spread over the varargs by Java: pass it as {@code (Object) array}.
 *
 * <p><b>Which member.</b> The member is chosen as the C# compiler chooses
 * it for the arguments' run-time types: overloads by C#'s better-member
 * rules, optional parameters left out at their defaults, loose arguments
 * filling a {@code params} array, implicit conversions (reference, boxing,
 * numeric widening, nullable, user-defined), generic methods with their type
 * arguments inferred or given ({@link #typeArguments(Object...)}), extension
 * methods in instance form ({@link #using(Extensions)}), interface members
 * implemented explicitly, and a member redeclared with {@code new} as the
 * most derived type declares it. A call C# finds ambiguous fails with a
 * {@code System.Reflection.AmbiguousMatchException} naming both candidates.
 * A null argument takes a parameter of a reference or nullable type; a
 * {@link Ref} a {@code ref} or {@code out} parameter; a Java enum constant an
 * enum parameter, by name; a Java lambda a delegate parameter of its arity.
 * What was chosen is remembered per call site. {@link #get(Class, String)}
 * and {@link #set(String, Object)} take a property's name, or else a public
 * field's; {@link #item(Class, Object...)} and {@link #setItem(Object, Object...)}
 * an indexer's arguments.
 *
 * <p><b>Results</b> come back held ({@link #call(String, Object...)}, a new
 * {@code NetObject} that the caller closes) or converted to the Java type the
 * caller names ({@link #call(Class, String, Object...)}). A conversion is
 * made only when it is exact; any other pairing is a
 * {@link ClassCastException} that names both types.
 * <table>
 * <caption>Java result types and the .NET types they accept</caption>
 * <tr><th>Java</th><th>.NET</th></tr>
 * <tr><td>{@code String}</td><td>{@code System.String}</td></tr>
 * <tr><td>{@code char}, {@code Character}</td><td>{@code Char}</td></tr>
 * <tr><td>{@code boolean}, {@code Boolean}</td><td>{@code Boolean}</td></tr>
 * <tr><td>{@code byte}, {@code Byte}</td><td>{@code SByte}, {@code Byte} (by its bits: 255 is {@code -1})</td></tr>
 * <tr><td>{@code short}, {@code Short}</td><td>{@code SByte}, {@code Byte}, {@code Int16}</td></tr>
 * <tr><td>{@code int}, {@code Integer}</td><td>the above whole numbers, {@code UInt16}, {@code Int32}</td></tr>
 * <tr><td>{@code long}, {@code Long}</td><td>the above, {@code UInt32}, {@code Int64}</td></tr>
 * <tr><td>{@code float}, {@code Float}</td><td>{@code SByte}, {@code Byte}, {@code Int16}, {@code UInt16},
 *     {@code Single}</td></tr>
 * <tr><td>{@code double}, {@code Double}</td><td>whole numbers up to 32 bits, {@code Single},
 *     {@code Double}</td></tr>
 * <tr><td>{@link java.math.BigDecimal}</td><td>every whole number type, {@code Decimal} (scale kept)</td></tr>
 * <tr><td>{@link java.util.Date}</td><td>{@code DateTime} (Kind Unspecified counts as local),
 *     {@code DateTimeOffset}; below a millisecond is dropped</td></tr>
 * <tr><td>{@link java.time.Instant}</td><td>{@code DateTime} of Kind Utc or Local, {@code DateTimeOffset}</td></tr>
 * <tr><td>{@link java.time.OffsetDateTime}</td><td>{@code DateTimeOffset} with its offset; {@code DateTime}
 *     of Kind Utc (offset zero) or Local (.NET's local offset at that time)</td></tr>
 * <tr><td>{@link java.time.LocalDateTime}</td><td>{@code DateTime} of any Kind: its wall-clock time</td></tr>
 * <tr><td>{@link java.time.LocalDate}</td><td>{@code DateOnly}; a {@code DateTime} at midnight</td></tr>
 * <tr><td>{@link java.time.Duration}</td><td>{@code TimeSpan}</td></tr>
 * <tr><td>{@code byte[]}, {@code short[]}, {@code int[]}, {@code long[]}, {@code float[]}, {@code double[]},
 *     {@code char[]}, {@code boolean[]}, {@code String[]}</td><td>the .NET array of the same elements
 *     ({@code byte[]} also takes {@code SByte[]})</td></tr>
 * <tr><td>{@code NetObject[]}</td><td>any one-dimensional array: each element held, null elements
 *     null</td></tr>
 * <tr><td>{@code Object}</td><td>any of the above, as its natural Java type: {@code Int32} as
 *     {@code Integer}, {@code UInt16} as {@code Integer}, {@code UInt32} as {@code Long}, {@code UInt64} and
 *     {@code Decimal} as {@code BigDecimal}, {@code Single} as {@code Float}, {@code Byte} and {@code SByte} as
 *     {@code Byte}, {@code DateTime} and {@code DateTimeOffset} as {@code Date}, {@code TimeSpan} as
 *     {@code Duration}, {@code DateOnly} as {@code LocalDate}, an array as the Java array above, and so
 *     on</td></tr>
 * <tr><td>a Java enum</td><td>an enum whose member of that name (ignoring case and underscores) it has</td></tr>
 * <tr><td>{@code String}, {@code Object}; the whole numbers</td><td>an enum: its name ({@code "Read, Write"}
 *     for flags); its number, as a number of its underlying type converts</td></tr>
 * <tr><td>{@code NetObject}</td><td>anything: the result stays held</td></tr>
 * <tr><td>{@code void}, {@code Void}</td><td>anything: the result is dropped and {@code null} returned</td></tr>
 * </table>
 * A .NET {@code null} converts to Java {@code null} for every reference type
 * and is a {@link NullPointerException} for a primitive type. A void method's
 * result is {@code null} too, and for a primitive type a
 * {@link ClassCastException} naming {@code System.Void}.
 *
 * <p><b>Culture.</b> Nothing the API sends or reads is text that .NET
 * parses or formats, so values arrive exactly whatever the calling thread's
 * culture is, and nothing global is changed. Culture still matters for what
 * .NET code itself does with text, for example {@code Double.ToString()}
 * called as a method.
 *
 * <p><b>Errors.</b> What a member raises is an
 * {@link org.orvane.net.NetException} of the member's own exception:
 * reflection's {@code TargetInvocationException} taken off, its inner
 * exceptions as causes, its .NET frames first in its stack trace, the
 * exception object held ({@link org.orvane.net.NetException#getNetObject()}).
 * A member, type or constructor that is not found is a
 * {@link org.orvane.net.NetException} that names what was asked and the
 * candidates of that name ({@code System.MissingMethodException},
 * {@code MissingMemberException}, {@code TypeLoadException}), raised before
 * any reflection error. Nothing is written on standard output.
 *
 * <p><b>Threads.</b> A {@code NetObject} may be used from several threads at
 * once; calls run concurrently, and are as safe as the .NET object's own
 * members are. Once two threads meet on an object, each counts its uses of it
 * in a place of its own, so threads calling one object write no memory they
 * share. {@link #close()} may be called from any thread at any time: calls
 * already running finish with the object, the handle is released when the
 * last of them returns, and later calls fail with
 * {@link IllegalStateException}. Every JVM thread can call; the bridge makes
 * it known to .NET on its first call.
 *
 * <p>Two {@code NetObject}s are equal only if they are the same Java object,
 * even when they hold the same .NET object; call .NET's {@code Equals} to
 * compare the .NET objects.
 */
public class NetObject implements AutoCloseable {
    /** In state: set once closed. */
    private static final int CLOSED = 1;
    /** In state: one call in progress. */
    private static final int USER = 2;
    /** What enter answers for a use counted in state. */
    private static final int IN_STATE = -1;
    /**
     * Uses counted in cells: one per stripe of threads, each 128 bytes from
     * the next (two cache lines, which processors fetch in pairs), and the
     * first as far from the array's length, which every use reads.
     */
    private static final int STRIPES = HandleRelease.STRIPES;
    private static final int SPACING = 32;
    private static final VarHandle STATE;
    private static final VarHandle CELLS;

    static {
        try {
            MethodHandles.Lookup lookup = MethodHandles.lookup();
            STATE = lookup.findVarHandle(NetObject.class, "state", int.class);
            CELLS = lookup.findVarHandle(NetObject.class, "cells", AtomicIntegerArray.class);
        } catch (ReflectiveOperationException e) {
            throw new ExceptionInInitializerError(e);
        }
    }

    private final long handle;
    private final boolean holdsNull;
    private final HandleRelease release;
    /** The calls in progress counted here times USER, plus CLOSED once closed. */
    private volatile int state;
    /**
     * Made the first time a use meets another under way in state: from then
     * on each use is counted in its thread's cell, so threads calling one
     * object at once write no line they share.
     */
    private volatile AtomicIntegerArray cells;

    /** Takes ownership of a handle that a call just returned; holdsNull: its object is a .NET null. */
    NetObject(long handle, boolean holdsNull) {
        this.handle = handle;
        this.holdsNull = holdsNull;
        release = new HandleRelease(this, handle);
    }

    /**
     * The number of handles that {@code NetObject}s (assemblies and held
     * exceptions included) hold at this moment in this JVM: those made and
     * not yet released by {@link #close()} or by the cleaner.
     *
     * @return the number of live handles
     */
    public static long liveCount() {
        return HandleRelease.live();
    }

    /**
     * Calls an instance method and holds its result.
     *
     * @param method the method's name
     * @param args the arguments, as in the table above
     * @return the result, held; it may hold a .NET null (see {@link #isNull()}), and for a void method it
     *     holds null
     * @throws IllegalArgumentException if an argument's Java type is not supported, or a value does not fit
     * @throws IllegalStateException if this object or a held argument is closed
     * @throws org.orvane.net.NetException if .NET fails: no method fits (a {@code System.MissingMethodException}
     *     naming the candidates), or the method raised an exception
     */
    public NetObject call(String method, java.lang.Object... args) {
        return call(NetObject.class, method, args);
    }

    /**
     * Calls an instance method and converts its result.
     *
     * @param <T> the Java type of the result
     * @param type the Java type to convert the result to, as in the table above; {@code void.class}
     *     discards it, {@code NetObject.class} holds it
     * @param method the method's name
     * @param args the arguments, as in the table above
     * @return the converted result
     * @throws IllegalArgumentException if {@code type} or an argument's type is not supported
     * @throws ClassCastException if the result's .NET type does not convert to {@code type}
     * @throws NullPointerException if the result is a .NET null and {@code type} is primitive
     * @throws IllegalStateException if this object or a held argument is closed
     * @throws org.orvane.net.NetException if .NET fails
     */
    public <T> T call(Class<T> type, String method, java.lang.Object... args) {
        Target t = Conversions.target(type);
        Objects.requireNonNull(method, "method");
        Arguments.of(args);
        int use = enter();
        try {
            return Calls.call(Channel.CALL, handle, null, method, type, t, args);
        } finally {
            exit(use);
        }
    }

    /**
     * Subscribes a Java handler to an event of this object: a lambda, method reference or
     * {@code @FunctionalInterface} object whose method takes as many
     * parameters as the event's handler type ({@code (sender, args) -> ...}
     * for an {@code EventHandler}). .NET calls it on the thread that raises
     * the event, with the arguments converted as {@link Callbacks} says.
     *
     * @param event the event's name
     * @param handler the Java handler
     * @return the subscription, whose {@code close()} removes exactly this handler
     * @throws IllegalArgumentException if the handler is not a functional object
     * @throws org.orvane.net.NetException if there is no such event, or the handler does not fit it
     */
    public NetSubscription subscribe(String event, java.lang.Object handler) {
        Objects.requireNonNull(event, "event");
        Callbacks.checkFunctional(handler, "handler");
        int use = enter();
        try {
            return new NetSubscription(Calls.call(Channel.SUBSCRIBE, handle, null, event, NetObject.class, Target.HELD,
                    new java.lang.Object[] {handler}));
        } finally {
            exit(use);
        }
    }

    /**
     * Calls a method that returns a {@code Task} or {@code Task<T>} and
     * answers a future of its result, converted to {@code type} as
     * {@link #call(Class, String, Object...)} converts. When the method
     * takes one more parameter, a {@code CancellationToken}, after the
     * arguments, the API supplies it, and cancelling the future cancels it.
     * The future is completed on the thread that completes the task.
     *
     * @param type the Java type of the task's result ({@code Void.class} for a plain {@code Task})
     * @param method the method's name
     * @param args the arguments
     * @param <T> the result's type
     * @return the future of the task's result
     * @throws org.orvane.net.NetException if the call itself fails, or its result is not a task
     */
    public <T> java.util.concurrent.CompletableFuture<T> callAsync(Class<T> type, String method,
            java.lang.Object... args) {
        NetFuture<T> future = NetFuture.of(type, method, args);
        int use = enter();
        try {
            return future.call(Channel.CALL_ASYNC, handle, null, method, args);
        } finally {
            exit(use);
        }
    }

    /**
     * A call of a generic method with these type arguments, as C#'s
     * {@code obj.Method<int>(...)}: {@code obj.typeArguments(int.class).call(int.class, "GetValue")}.
     *
     * @param typeArguments Java classes or {@link NetType}s (see {@link NetCall})
     * @return the call, made with {@link NetCall#call(Class, String, Object...)}
     */
    public NetCall typeArguments(java.lang.Object... typeArguments) {
        return new NetCall(this, null, CallOptions.NONE).typeArguments(typeArguments);
    }

    /**
     * A call that may use the extension methods of a scope in instance form,
     * as after a C# {@code using}: {@code list.using(linq).call(int.class, "Count")}.
     *
     * @param extensions the static classes to search (see {@link Extensions})
     * @return the call
     */
    public NetCall using(Extensions extensions) {
        return new NetCall(this, null, CallOptions.NONE).using(extensions);
    }

    /**
     * Reads an indexer, C#'s {@code obj[index]}, and converts its value.
     *
     * @param <T> the Java type of the value
     * @param type the Java type to convert the value to
     * @param index the index arguments (one for {@code dict["key"]}, two for {@code m[i, j]})
     * @return the value
     * @throws org.orvane.net.NetException if .NET fails: no indexer takes the arguments, or it raised
     */
    public <T> T item(Class<T> type, java.lang.Object... index) {
        return invoke(Channel.ITEM_GET, null, type, index, null);
    }

    /**
     * Writes an indexer, C#'s {@code obj[index] = value}.
     *
     * @param value the value
     * @param index the index arguments
     * @throws org.orvane.net.NetException if .NET fails
     */
    public void setItem(java.lang.Object value, java.lang.Object... index) {
        java.lang.Object[] args = java.util.Arrays.copyOf(index, index.length + 1);
        args[index.length] = value;
        invoke(Channel.ITEM_SET, null, Void.class, args, null);
    }

    /**
     * The elements of this {@code IEnumerable}, fetched in batches as they
     * are iterated (see {@link NetCollections}).
     *
     * @param <T> the Java type of each element
     * @param elementType the Java type each element converts to, as a result does; {@code NetObject.class} holds each
     * @return an iterable; each iteration enumerates the .NET sequence again
     */
    public <T> Iterable<T> iterable(Class<T> elementType) {
        return NetCollections.iterable(this, elementType);
    }

    /**
     * The elements of this {@code IEnumerable} as a sequential stream, fetched in batches.
     *
     * @param <T> the Java type of each element
     * @param elementType the Java type each element converts to
     * @return the stream; close it to end the .NET enumeration early
     */
    public <T> java.util.stream.Stream<T> stream(Class<T> elementType) {
        return NetCollections.stream(this, elementType);
    }

    /**
     * A copy of this {@code IEnumerable}'s elements, made in one crossing.
     *
     * @param <T> the Java type of each element
     * @param elementType the Java type each element converts to
     * @return a new modifiable list
     */
    public <T> java.util.List<T> toList(Class<T> elementType) {
        return NetCollections.toList(this, elementType);
    }

    /**
     * A copy of this dictionary's entries ({@code IDictionary}, or a sequence
     * of {@code KeyValuePair<K, V>}), made from one snapshot in two crossings.
     *
     * @param <K> the Java type of the keys
     * @param <V> the Java type of the values
     * @param keyType the Java type each key converts to
     * @param valueType the Java type each value converts to
     * @return a new modifiable map, in the dictionary's order
     */
    public <K, V> java.util.Map<K, V> toMap(Class<K> keyType, Class<V> valueType) {
        return NetCollections.toMap(this, keyType, valueType);
    }

    /**
     * This {@code IList<T>} (or {@code IList}) as a {@code java.util.List}
     * view: reads and writes go to the .NET list ({@code Count}, its indexer,
     * {@code Add}, {@code Insert}, {@code RemoveAt}, {@code Clear}); iteration
     * fetches in batches.
     *
     * @param <T> the Java type of each element
     * @param elementType the Java type each element converts to
     * @return the view, valid while this object is open
     */
    public <T> java.util.List<T> asList(Class<T> elementType) {
        return NetCollections.asList(this, elementType);
    }

    /**
     * This {@code IDictionary<K, V>} as a {@code java.util.Map} view: get,
     * put, remove and containsKey go to the dictionary; its entries are
     * read from one snapshot per iteration.
     *
     * @param <K> the Java type of the keys
     * @param <V> the Java type of the values
     * @param keyType the Java type each key converts to
     * @param valueType the Java type each value converts to
     * @return the view, valid while this object is open
     */
    public <K, V> java.util.Map<K, V> asMap(Class<K> keyType, Class<V> valueType) {
        return NetCollections.asMap(this, keyType, valueType);
    }

    /**
     * The public members of this object's run-time type, as
     * {@link NetType#members()} lists them.
     *
     * @return the members
     */
    public java.util.List<NetMember> members() {
        return NetMember.parse(invoke(Channel.MEMBERS_OF, null, String[].class, NO_ARGUMENTS, null));
    }

    /** An operation on this object, its result converted; the options may be null. */
    final <T> T invoke(int op, String member, Class<T> type, java.lang.Object[] args, CallOptions options) {
        Target t = Conversions.target(type);
        Arguments.of(args);
        int use = enter();
        try {
            return Calls.call(op, handle, null, member, type, t, args, options);
        } finally {
            exit(use);
        }
    }

    /**
     * Reads a property, or else a public field, and holds its value.
     *
     * @param name the property's or field's name
     * @return the value, held; it may hold a .NET null
     * @throws IllegalStateException if this object is closed
     * @throws org.orvane.net.NetException if .NET fails: no such property or field (a
     *     {@code System.MissingMemberException}), an indexed property, or the getter raised an exception
     */
    public NetObject get(String name) {
        return get(NetObject.class, name);
    }

    /**
     * Reads a property, or else a public field, and converts its value.
     *
     * @param <T> the Java type of the value
     * @param type the Java type to convert the value to, as in the table above
     * @param name the property's or field's name
     * @return the converted value
     * @throws IllegalArgumentException if {@code type} is not supported
     * @throws ClassCastException if the value's .NET type does not convert to {@code type}
     * @throws NullPointerException if the value is a .NET null and {@code type} is primitive
     * @throws IllegalStateException if this object is closed
     * @throws org.orvane.net.NetException if .NET fails
     */
    public <T> T get(Class<T> type, String name) {
        Target t = Conversions.target(type);
        Objects.requireNonNull(name, "name");
        int use = enter();
        try {
            return Calls.call(Channel.GET, handle, null, name, type, t, NO_ARGUMENTS);
        } finally {
            exit(use);
        }
    }

    /**
     * Writes a property, or else a public field that is not read-only.
     *
     * @param name the property's or field's name
     * @param value the new value, as in the table above; {@code null} writes a .NET null
     * @throws IllegalArgumentException if the value's Java type is not supported
     * @throws IllegalStateException if this object or a held value is closed
     * @throws org.orvane.net.NetException if .NET fails, for example when the value does not fit the property
     */
    public void set(String name, java.lang.Object value) {
        Objects.requireNonNull(name, "name");
        int use = enter();
        try {
            Calls.call(Channel.SET, handle, null, name, Void.class, Target.VOID, new java.lang.Object[] {value});
        } finally {
            exit(use);
        }
    }

    /**
     * Converts the held object to a Java value; this object stays held.
     *
     * @param <T> the Java type of the value
     * @param type the Java type, as in the table above; {@code NetObject.class} answers this object
     * @return the converted value, or {@code null} for a .NET null
     * @throws IllegalArgumentException if {@code type} is not supported, or is void
     * @throws ClassCastException if the object's .NET type does not convert to {@code type}
     * @throws NullPointerException if the object is a .NET null and {@code type} is primitive
     * @throws IllegalStateException if this object is closed
     */
    public <T> T as(Class<T> type) {
        Target t = Conversions.target(type);
        if (t == Target.VOID) throw new IllegalArgumentException("void is not a value to convert to");
        if (t == Target.HELD) {
            checkOpen();
            return Calls.cast(this);
        }
        int use = enter();
        try {
            return Calls.call(Channel.CONVERT, handle, null, null, type, t, NO_ARGUMENTS);
        } finally {
            exit(use);
        }
    }

    /**
     * Whether the held object is a .NET null, as a method or property may
     * answer. The call that made this object said so: no call is made.
     *
     * @return true for a .NET null
     * @throws IllegalStateException if this object is closed
     */
    public boolean isNull() {
        checkOpen();
        return holdsNull;
    }

    /**
     * The name of the held object's run-time .NET type, as .NET's
     * {@code Type.ToString()} writes it: the full name, with any generic
     * arguments in brackets, for example
     * {@code "System.Collections.Generic.List`1[System.Int32]"}.
     *
     * @return the type's name, or {@code null} for a .NET null
     * @throws IllegalStateException if this object is closed
     */
    public String typeName() {
        if (isNull()) return null;
        int use = enter();
        try {
            return Calls.call(Channel.TYPE_NAME, handle, null, null, String.class, Target.STRING, NO_ARGUMENTS);
        } finally {
            exit(use);
        }
    }

    /**
     * Whether {@link #close()} has been called.
     *
     * @return true once closed
     */
    public boolean isClosed() {
        return (state & CLOSED) != 0;
    }

    /**
     * Releases the handle; the .NET object may then be collected. Calls
     * still running on other threads finish first. Closing again does
     * nothing.
     */
    @Override
    public final void close() {
        for (;;) {
            int s = state;
            if ((s & CLOSED) != 0) return;
            if (STATE.compareAndSet(this, s, s | CLOSED)) {
                if (s == 0 && idleCells()) release.release();
                return;
            }
        }
    }

    /**
     * A short description for logs, made without any native call.
     *
     * @return the class name and the handle, or that it is closed
     */
    @Override
    public String toString() {
        return getClass().getSimpleName() + (isClosed() ? "[closed]" : "[handle 0x" + Long.toHexString(handle) + "]");
    }

    static final java.lang.Object[] NO_ARGUMENTS = new java.lang.Object[0];

    /** The handle, for calls and tests. */
    final long handle() {
        return handle;
    }

    /** Fails unless open. */
    final void checkOpen() {
        if (isClosed()) throw closedError();
    }

    /**
     * Starts a use of the handle, valid until the matching {@link #exit(int)}
     * with what this answers. A use is counted in state until a use meets
     * another under way there, after that in the cell of its thread's
     * stripe; a use that finds the object closed is refused.
     */
    final int enter() {
        AtomicIntegerArray c = cells;
        if (c == null) {
            int s = (int) STATE.getAndAdd(this, USER);
            if ((s & CLOSED) != 0) {
                exit(IN_STATE);
                throw closedError();
            }
            // Another use under way: later uses go to the cells.
            if (s >= USER) cells();
            return IN_STATE;
        }
        int cell = (HandleRelease.stripe() + 1) * SPACING;
        c.getAndIncrement(cell);
        // Seen after the count: a close that missed the count is seen here.
        if ((state & CLOSED) != 0) {
            exit(cell);
            throw closedError();
        }
        return cell;
    }

    /** Ends a use; the last use after {@link #close()} releases the handle. */
    final void exit(int use) {
        if (use == IN_STATE) {
            if ((int) STATE.getAndAdd(this, -USER) - USER == CLOSED && idleCells()) release.release();
            return;
        }
        cells.getAndDecrement(use);
        if (state == CLOSED && idleCells()) release.release();
    }

    /** The cells, made by the first thread that needs them. */
    private AtomicIntegerArray cells() {
        AtomicIntegerArray c = cells;
        if (c != null) return c;
        CELLS.compareAndSet(this, (AtomicIntegerArray) null, new AtomicIntegerArray((STRIPES + 1) * SPACING));
        return cells;
    }

    /** Whether no use is counted in a cell (each thread counts in one cell, so none is ever below zero). */
    private boolean idleCells() {
        AtomicIntegerArray c = cells;
        if (c == null) return true;
        for (int i = 0; i < STRIPES; i++) {
            if (c.get((i + 1) * SPACING) != 0) return false;
        }
        return true;
    }

    private IllegalStateException closedError() {
        return new IllegalStateException(getClass().getSimpleName() + " is closed");
    }
}
