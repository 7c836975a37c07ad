package org.orvane.net.api;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.function.BiConsumer;
import java.util.function.BiFunction;
import java.util.function.Consumer;
import java.util.function.DoubleBinaryOperator;
import java.util.function.DoubleUnaryOperator;
import java.util.function.Function;
import java.util.function.IntBinaryOperator;
import java.util.function.IntPredicate;
import java.util.function.IntUnaryOperator;
import java.util.function.LongBinaryOperator;
import java.util.function.LongUnaryOperator;
import java.util.function.Predicate;
import java.util.function.Supplier;

/**
 * Calls from .NET into Java. A Java object passed where .NET takes a
 * delegate (a lambda or method reference of an interface of one abstract
 * method, or an object of one {@link FunctionalInterface} type),
 * an event handler, a task's completion, or the implementation of a .NET
 * interface, is called through {@link #dispatch}, which the native library
 * calls on whatever thread .NET runs the delegate: a JVM thread in the
 * middle of an API call, or a .NET thread (attached to the JVM as a daemon
 * on its first call, detached when it ends). A delegate of a primitive
 * shape over an object of the matching interface ({@code IntUnaryOperator}
 * for a {@code Func<int,int>}, ..., {@code Runnable} for an {@code Action})
 * is called through that shape's static method here instead, with its
 * primitives as they are.
 *
 * <p>The arguments arrive in a frame of .NET's memory, as the API passes
 * .NET values to Java: null, primitives as their boxes, texts as strings,
 * times and decimals as their Java types, anything else as a
 * {@link NetObject} that the callback owns (close it, or leave it to the
 * collector). They are converted to the Java method's parameter types
 * where that keeps the value. The result goes back as an API argument
 * does (primitives, strings, times, decimals, a {@code NetObject}); a Java
 * exception goes back as a {@code Bexil.Runtime.JavaException} that
 * carries the Java class name, message and stack, and reaches a Java
 * caller of the API as itself.
 */
final class Callbacks {
    private Callbacks() {}

    /** Slots of a callback frame, as .NET lays it out (JavaCallback.cs). */
    private static final int SLOTS = 16;

    /** A Java object that .NET calls by member name: the implementation of a .NET interface. */
    static final class Implementation {
        final Object target;
        private final Map<String, Method> methods = new ConcurrentHashMap<>();

        Implementation(Object target) {
            this.target = target;
        }

        /** The public method for a .NET member of that name and arity. */
        Method method(String member, int arity) {
            String key = member + "/" + arity;
            Method m = methods.get(key);
            if (m == null) {
                m = find(target.getClass(), member, arity);
                methods.put(key, m);
            }
            return m;
        }

        private static Method find(Class<?> c, String member, int arity) {
            String lower = Character.toLowerCase(member.charAt(0)) + member.substring(1);
            String[] names = member.equals("Dispose") && AutoCloseable.class.isAssignableFrom(c)
                    ? new String[] {member, lower, "close"}
                    : new String[] {member, lower};
            for (String name : names) {
                for (Method m : publicMethods(c)) {
                    if (m.getName().equals(name) && m.getParameterCount() == arity) return m;
                }
            }
            Method sam = SAM.get(c);
            if (sam != null && sam.getParameterCount() == arity) return sam;
            throw new UnsupportedOperationException("the Java object of " + c.getName() + " has no public method "
                    + member + " or " + lower + " of " + arity + " parameters for the .NET interface");
        }
    }

    /** A class's public methods, those of its public interfaces first (callable on a lambda's hidden class). */
    private static List<Method> publicMethods(Class<?> c) {
        List<Method> all = new ArrayList<>();
        for (Class<?> i : interfaces(c)) {
            if (Modifier.isPublic(i.getModifiers())) {
                for (Method m : i.getMethods()) all.add(m);
            }
        }
        if (Modifier.isPublic(c.getModifiers())) {
            for (Method m : c.getMethods()) all.add(m);
        }
        return all;
    }

    private static List<Class<?>> interfaces(Class<?> c) {
        Map<Class<?>, Boolean> seen = new LinkedHashMap<>();
        for (Class<?> k = c; k != null; k = k.getSuperclass()) collect(k.getInterfaces(), seen);
        return new ArrayList<>(seen.keySet());
    }

    private static void collect(Class<?>[] found, Map<Class<?>, Boolean> seen) {
        for (Class<?> i : found) {
            if (seen.put(i, Boolean.TRUE) == null) collect(i.getInterfaces(), seen);
        }
    }

    /**
     * The one abstract method of a class's interfaces (Object's own left
     * out), or null when there is not one, or when the class is neither a
     * lambda's or method reference's nor that method's interface marked
     * {@link FunctionalInterface} (a {@code BigInteger} is {@code Comparable},
     * yet no callback).
     */
    private static final ClassValue<Method> SAM = new ClassValue<>() {
        @Override
        protected Method computeValue(Class<?> c) {
            if (c.isArray() || c.isPrimitive() || c.isInterface()) return null;
            Map<String, Method> abstracts = new HashMap<>();
            for (Class<?> i : interfaces(c)) {
                for (Method m : i.getMethods()) {
                    if (!Modifier.isAbstract(m.getModifiers()) || isObjectMethod(m)) continue;
                    String key = m.getName() + java.util.Arrays.toString(m.getParameterTypes());
                    abstracts.putIfAbsent(key, m);
                }
            }
            if (abstracts.size() != 1) return null;
            Method m = abstracts.values().iterator().next();
            if (!c.isHidden() && !c.isSynthetic() && !m.getDeclaringClass().isAnnotationPresent(FunctionalInterface.class))
                return null;
            if (!Modifier.isPublic(m.getDeclaringClass().getModifiers())) m.setAccessible(true);
            return m;
        }
    };

    private static boolean isObjectMethod(Method m) {
        try {
            Object.class.getMethod(m.getName(), m.getParameterTypes());
            return true;
        } catch (NoSuchMethodException e) {
            return false;
        }
    }

    /** Whether objects of the class can stand for a .NET delegate: they have exactly one functional method. */
    static boolean isFunctional(Class<?> c) {
        return SAM.get(c) != null;
    }

    /** Refuses what cannot be a handler: null, or an object without exactly one functional method. */
    static void checkFunctional(Object handler, String what) {
        java.util.Objects.requireNonNull(handler, what);
        if (!isFunctional(handler.getClass())) {
            throw new IllegalArgumentException(what + " of " + handler.getClass().getName()
                    + " is not a lambda, method reference or @FunctionalInterface object");
        }
    }

    /** The parameter count of the class's functional method. */
    static int arity(Class<?> c) {
        return SAM.get(c).getParameterCount();
    }

    // --- Frames ------------------------------------------------------------------

    /** A thread's views of .NET's callback frames, by the buffer the native side made once per frame. */
    private static final class Views {
        ByteBuffer[] sources = new ByteBuffer[4];
        Frame[] frames = new Frame[4];
    }

    private static final ThreadLocal<Views> VIEWS = ThreadLocal.withInitial(Views::new);

    private static Frame view(ByteBuffer source, long address) {
        Views v = VIEWS.get();
        for (int i = 0; i < v.sources.length; i++) {
            if (v.sources[i] == source) return v.frames[i];
        }
        Frame f = new Frame(source.order(ByteOrder.nativeOrder()), address, SLOTS);
        // The newest first; the oldest goes (a deeper frame made again when it comes back).
        System.arraycopy(v.sources, 0, v.sources, 1, v.sources.length - 1);
        System.arraycopy(v.frames, 0, v.frames, 1, v.frames.length - 1);
        v.sources[0] = source;
        v.frames[0] = f;
        return f;
    }

    // --- The call ----------------------------------------------------------------

    /**
     * Called by the native library: calls target with the frame's arguments
     * (texts too long for the frame in texts), writes the result into slot 0,
     * and answers a long text result itself; on failure marks the frame
     * failed and answers the exception and its description.
     */
    static Object dispatch(Object target, ByteBuffer source, long address, int argCount, String[] texts) {
        Frame f = null;
        try {
            f = view(source, address);
            ByteBuffer b = f.buffer();
            Object[] args = new Object[argCount];
            for (int i = 0; i < argCount; i++) args[i] = argument(f, b, i, texts);
            int memberChars = b.getInt(Frame.MEMBER_CHARS);
            Object result;
            if (target instanceof Implementation) {
                String member = memberChars > 0 ? f.textAt(address + Frame.NAMES, memberChars) : "Invoke";
                Implementation impl = (Implementation) target;
                result = call(impl.method(member, argCount), impl.target, args);
            } else {
                result = invoke(target, args);
            }
            return result(f, result);
        } catch (Throwable t) {
            if (f != null) f.buffer().putInt(Frame.STATUS, Channel.FAILED);
            else source.order(ByteOrder.nativeOrder()).putInt(Frame.STATUS, Channel.FAILED);
            return new Object[] {t, describe(t)};
        }
    }

    // --- Primitive shapes ---------------------------------------------------------
    // A callback whose delegate passes and returns primitives only, and whose
    // object implements the matching interface, is called through one of
    // these with its primitives as they are (the native side checked the
    // interface once). An exception is left to the native side, which has
    // describe() describe it.

    static int applyInt(IntUnaryOperator f, int a) {
        return f.applyAsInt(a);
    }

    static int applyInt(IntBinaryOperator f, int a, int b) {
        return f.applyAsInt(a, b);
    }

    static long applyLong(LongUnaryOperator f, long a) {
        return f.applyAsLong(a);
    }

    static long applyLong(LongBinaryOperator f, long a, long b) {
        return f.applyAsLong(a, b);
    }

    static double applyDouble(DoubleUnaryOperator f, double a) {
        return f.applyAsDouble(a);
    }

    static double applyDouble(DoubleBinaryOperator f, double a, double b) {
        return f.applyAsDouble(a, b);
    }

    static boolean test(IntPredicate f, int a) {
        return f.test(a);
    }

    static void run(Runnable f) {
        f.run();
    }

    /** Argument i as its Java value. */
    private static Object argument(Frame f, ByteBuffer b, int i, String[] texts) {
        int at = Frame.ARGUMENTS + i * Frame.SLOT;
        int tag = b.getInt(at + Frame.TAG);
        switch (tag) {
            case Tags.NULL:
                return null;
            case Tags.BOOLEAN:
                return b.getLong(at + Frame.BITS) != 0;
            case Tags.INT32:
                return (int) b.getLong(at + Frame.BITS);
            case Tags.STRING:
                if (b.getLong(at + Frame.EXTRA) == 1) return texts[i];
                return f.textAt(b.getLong(at + Frame.DATA), b.getInt(at + Frame.COUNT));
            case Tags.HELD:
                return new NetObject(b.getLong(at + Frame.BITS), false);
            default:
                // Every other value as the API converts a result of its type: read from the result slot.
                for (int k = 0; k < Frame.SLOT; k += 8) b.putLong(Frame.RESULT + k, b.getLong(at + k));
                return Conversions.read(f, null, Conversions.Target.OBJECT, Object.class);
        }
    }

    /** Calls a functional object: the commonest interfaces directly, any other through its method. */
    @SuppressWarnings("unchecked")
    private static Object invoke(Object target, Object[] a) throws Throwable {
        Method sam = SAM.get(target.getClass());
        if (sam == null) throw new IllegalStateException(target.getClass().getName() + " has no functional method");
        if (sam.getParameterCount() != a.length) {
            throw new IllegalArgumentException(".NET passed " + a.length + " arguments to a Java method of "
                    + sam.getParameterCount() + ": " + sam);
        }
        Class<?> d = sam.getDeclaringClass();
        if (d == IntUnaryOperator.class) return ((IntUnaryOperator) target).applyAsInt(asInt(a[0]));
        if (d == IntBinaryOperator.class) return ((IntBinaryOperator) target).applyAsInt(asInt(a[0]), asInt(a[1]));
        if (d == Runnable.class) {
            ((Runnable) target).run();
            return null;
        }
        if (d == Supplier.class) return ((Supplier<?>) target).get();
        if (d == Comparator.class) return ((Comparator<Object>) target).compare(a[0], a[1]);
        if (d == Consumer.class) {
            ((Consumer<Object>) target).accept(a[0]);
            return null;
        }
        if (d == BiConsumer.class) {
            ((BiConsumer<Object, Object>) target).accept(a[0], a[1]);
            return null;
        }
        if (d == Function.class) return ((Function<Object, ?>) target).apply(a[0]);
        if (d == BiFunction.class) return ((BiFunction<Object, Object, ?>) target).apply(a[0], a[1]);
        if (d == Predicate.class) return ((Predicate<Object>) target).test(a[0]);
        return call(sam, target, a);
    }

    /** A method by reflection, its arguments converted to its parameter types; its own exception thrown as itself. */
    private static Object call(Method m, Object target, Object[] a) throws Throwable {
        Class<?>[] types = m.getParameterTypes();
        for (int i = 0; i < a.length; i++) a[i] = coerce(a[i], types[i]);
        try {
            return m.invoke(target, a);
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    private static int asInt(Object v) {
        return (Integer) coerce(v, int.class);
    }

    /** A .NET value as a parameter of type p: as it is, or a number widened or narrowed where its value stays. */
    static Object coerce(Object v, Class<?> p) {
        if (v == null) {
            if (p.isPrimitive()) throw new NullPointerException(".NET passed null for a Java parameter of type " + p);
            return null;
        }
        Class<?> boxed = p.isPrimitive() ? Conversions.box(p) : p;
        if (boxed.isInstance(v)) return v;
        if (v instanceof Character && (boxed == Integer.class || boxed == Long.class)) {
            return coerce((int) (Character) v, p);
        }
        if (v instanceof Number && Number.class.isAssignableFrom(boxed)) {
            Number n = (Number) v;
            Object r = boxed == Integer.class ? (Object) n.intValue()
                    : boxed == Long.class ? (Object) n.longValue()
                    : boxed == Double.class ? (Object) n.doubleValue()
                    : boxed == Float.class ? (Object) n.floatValue()
                    : boxed == Short.class ? (Object) n.shortValue()
                    : boxed == Byte.class ? (Object) n.byteValue() : null;
            if (r != null && sameValue(n, (Number) r)) return r;
        }
        throw new ClassCastException(".NET passed " + v.getClass().getName() + " " + v
                + " where the Java method takes " + p.getName());
    }

    private static boolean sameValue(Number a, Number b) {
        if (a instanceof Double || a instanceof Float || b instanceof Double || b instanceof Float) {
            return a.doubleValue() == b.doubleValue();
        }
        return new java.math.BigDecimal(a.toString()).compareTo(new java.math.BigDecimal(b.toString())) == 0;
    }

    /**
     * Writes the result into slot 0; answers what the native side copies after: a text too long
     * for the frame, or an array's Java payload (its elements, a String[]'s packed chars, a
     * NetObject[]'s handles).
     */
    private static Object result(Frame f, Object r) {
        f.clearResult();
        try {
            Arguments.write(f, 0, r);
        } catch (IllegalArgumentException e) {
            throw new IllegalArgumentException("the Java callback's result cannot go to .NET: "
                    + e.getMessage().replaceFirst("^argument 0 ", ""), e);
        } finally {
            f.exitHeld();
        }
        Object o = f.lastObject();
        if (o == null || o instanceof String || o.getClass().isArray()) return o;
        f.clearResult();
        throw new IllegalArgumentException("the Java callback's result of " + r.getClass().getName()
                + " cannot go to .NET yet (a callback is passed only as an argument of an API call)");
    }

    /**
     * A Java exception for .NET: its class name, NUL, its message (U+0001 for
     * none), NUL, its stack down to the dispatcher's frames. Also called by
     * the native side for a callback of a primitive shape.
     */
    private static String describe(Throwable t) {
        StringBuilder s = new StringBuilder(t.getClass().getName()).append('\0');
        s.append(t.getMessage() == null ? "\u0001" : t.getMessage()).append('\0');
        for (StackTraceElement e : t.getStackTrace()) {
            if (e.getClassName().equals(Callbacks.class.getName())) break;
            s.append("   at ").append(e).append('\n');
        }
        return s.toString();
    }
}
