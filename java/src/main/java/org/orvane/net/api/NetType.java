package org.orvane.net.api;

import java.util.Objects;
import org.orvane.net.NetException;
import org.orvane.net.api.Conversions.Target;

/**
 * A .NET type of a loaded assembly, named: creates its objects and calls its
 * static members.
 *
 * <pre>{@code
 * try (NetAssembly core = NetAssembly.coreLibrary()) {
 *     NetType math = core.type("System.Math");
 *     double root = math.call(double.class, "Sqrt", 2.0);
 *     int larger = math.call(int.class, "Max", 3, 7);
 *     Date now = core.type("System.DateTime").get(Date.class, "Now");
 * }
 * }</pre>
 *
 * <p>A {@code NetType} is only the pair of an assembly and a name; it holds
 * no handle of its own and needs no closing, but it fails with
 * {@link IllegalStateException} once its assembly is closed. The type is
 * looked up by name at each use (a name found once is remembered): a name
 * that names no type fails with a {@code System.TypeLoadException} that
 * names the types of that simple name in the assembly and, where there is
 * one, the framework assembly that has the type (see
 * {@link NetAssembly#coreLibrary()}). Static properties and
 * public static fields are read and written by name, as an object's are.
 * Arguments and results are as listed in {@link NetObject}. It is safe to
 * use from several threads.
 */
public final class NetType {
    private final NetAssembly assembly;
    private final String name;

    NetType(NetAssembly assembly, String name) {
        this.assembly = assembly;
        this.name = name;
    }

    /**
     * The type's full name, as given.
     *
     * @return the full name
     */
    public String name() {
        return name;
    }

    /**
     * The assembly the type is looked up in.
     *
     * @return the assembly
     */
    public NetAssembly assembly() {
        return assembly;
    }

    /**
     * Creates an object of this type; the constructor is chosen by the
     * arguments, a {@code null} argument taking a parameter of a reference or
     * nullable type.
     *
     * @param args the constructor's arguments
     * @return the new object
     * @throws IllegalArgumentException if an argument's Java type is not supported
     * @throws IllegalStateException if the assembly or a held argument is closed
     * @throws org.orvane.net.NetException if .NET fails: no such type (a {@code System.TypeLoadException}), no
     *     constructor fits (a {@code System.MissingMethodException} naming the candidates), or the constructor
     *     raised an exception
     */
    public NetObject newInstance(java.lang.Object... args) {
        return assembly.newInstance(name, args);
    }

    /**
     * Calls a static method and holds its result.
     *
     * @param method the method's name
     * @param args the arguments
     * @return the result, held; it may hold a .NET null
     * @throws IllegalArgumentException if an argument's Java type is not supported
     * @throws IllegalStateException if the assembly or a held argument is closed
     * @throws org.orvane.net.NetException if .NET fails, for example when the type or method is missing
     */
    public NetObject call(String method, java.lang.Object... args) {
        return call(NetObject.class, method, args);
    }

    /**
     * Calls a static method and converts its result.
     *
     * @param <T> the Java type of the result
     * @param type the Java type to convert the result to; {@code void.class} discards it
     * @param method the method's name
     * @param args the arguments
     * @return the converted result
     * @throws IllegalArgumentException if {@code type} or an argument's type is not supported
     * @throws ClassCastException if the result's .NET type does not convert to {@code type}
     * @throws NullPointerException if the result is a .NET null and {@code type} is primitive
     * @throws IllegalStateException if the assembly or a held argument is closed
     * @throws org.orvane.net.NetException if .NET fails
     */
    public <T> T call(Class<T> type, String method, java.lang.Object... args) {
        Target t = Conversions.target(type);
        Objects.requireNonNull(method, "method");
        Arguments.of(args);
        int use = assembly.enter();
        try {
            return Calls.call(Channel.CALL_STATIC, assembly.handle(), name, method, type, t, args);
        } catch (NetException e) {
            throw MissingTypes.ifMissing(assembly, name, e);
        } finally {
            assembly.exit(use);
        }
    }

    /**
     * Subscribes a Java handler to a static event of this type, as
     * {@link NetObject#subscribe(String, Object)} does for an object's.
     *
     * @param event the event's name
     * @param handler the Java handler
     * @return the subscription, whose {@code close()} removes exactly this handler
     * @throws org.orvane.net.NetException if there is no such static event, or the handler does not fit it
     */
    public NetSubscription subscribe(String event, java.lang.Object handler) {
        Objects.requireNonNull(event, "event");
        Callbacks.checkFunctional(handler, "handler");
        int use = assembly.enter();
        try {
            return new NetSubscription(Calls.call(Channel.SUBSCRIBE_STATIC, assembly.handle(), name, event,
                    NetObject.class, Target.HELD, new java.lang.Object[] {handler}));
        } finally {
            assembly.exit(use);
        }
    }

    /**
     * Calls a static method that returns a task, as
     * {@link NetObject#callAsync(Class, String, Object...)} does.
     *
     * @param type the Java type of the task's result ({@code Void.class} for a plain {@code Task})
     * @param method the method's name
     * @param args the arguments
     * @param <T> the result's type
     * @return the future of the task's result
     */
    public <T> java.util.concurrent.CompletableFuture<T> callAsync(Class<T> type, String method,
            java.lang.Object... args) {
        NetFuture<T> future = NetFuture.of(type, method, args);
        int use = assembly.enter();
        try {
            return future.call(Channel.CALL_ASYNC_STATIC, assembly.handle(), name, method, args);
        } finally {
            assembly.exit(use);
        }
    }

    /**
     * A .NET object of this interface type whose methods call the Java
     * object's: a .NET method {@code Name} calls the Java public method
     * {@code Name} or {@code name} of as many parameters ({@code Dispose}
     * also {@code close}), or else a lambda's one method. The proxy type is
     * made at run time, once per interface. The Java object stays reachable
     * while .NET holds the proxy.
     *
     * @param implementation the Java object
     * @return the proxy, held
     * @throws org.orvane.net.NetException if this type is not an interface, or has generic methods or
     *     ref/out parameters
     */
    public NetObject implement(java.lang.Object implementation) {
        Objects.requireNonNull(implementation, "implementation");
        int use = assembly.enter();
        try {
            return Calls.call(Channel.IMPLEMENT, assembly.handle(), name, null, NetObject.class, Target.HELD,
                    new java.lang.Object[] {new Callbacks.Implementation(implementation)});
        } finally {
            assembly.exit(use);
        }
    }

    /**
     * A call of a generic static method with these type arguments, as C#'s
     * {@code Type.Method<int>(...)}: {@code tuple.typeArguments(String.class, int.class).call("Create", "a", 1)}.
     *
     * @param typeArguments Java classes or {@link NetType}s (see {@link NetCall})
     * @return the call
     */
    public NetCall typeArguments(java.lang.Object... typeArguments) {
        return new NetCall(null, this, CallOptions.NONE).typeArguments(typeArguments);
    }

    /**
     * A generic type built from its definition and type arguments, as C#'s
     * {@code Matrix<double>}: {@code NetType.of(mathNet.type("MathNet.Numerics.LinearAlgebra.Matrix`1"), double.class)}.
     * The definition's arity ({@code `1}) may be left out of its name; it is
     * looked up in the definition's assembly, each {@link NetType} argument
     * in its own.
     *
     * @param definition the generic type definition
     * @param typeArguments Java classes that stand for one .NET type, or {@link NetType}s
     * @return the constructed type
     * @throws IllegalArgumentException if a type argument stands for no .NET type
     */
    public static NetType of(NetType definition, java.lang.Object... typeArguments) {
        Objects.requireNonNull(definition, "definition");
        String[] names = NetTypeNames.of(typeArguments);
        StringBuilder s = new StringBuilder(definition.name());
        if (s.indexOf("`") < 0) s.append('`').append(names.length);
        s.append('[');
        for (int i = 0; i < names.length; i++) {
            if (i > 0) s.append(',');
            String n = names[i];
            s.append(n.startsWith("[") ? n : "[" + n + "]");
        }
        return new NetType(definition.assembly, s.append(']').toString());
    }

    /**
     * What this type offers: its public constructors, methods (with their
     * parameters' types and defaults), properties, indexers, fields and
     * events, its base types' included, and the members of its interfaces
     * that it implements explicitly.
     *
     * <pre>{@code
     * for (NetMember m : core.type("System.Text.StringBuilder").members()) System.out.println(m);
     * // StringBuilder(Int32 capacity), StringBuilder Append(String value), ...
     * }</pre>
     *
     * @return the members, constructors first, then methods, properties, indexers, fields and events, each by name
     * @throws org.orvane.net.NetException if the type is missing
     */
    public java.util.List<NetMember> members() {
        return NetMember.parse(invoke(Channel.MEMBERS, null, String[].class, NetObject.NO_ARGUMENTS, null));
    }

    /** An operation on this type, its result converted; the options may be null. */
    <T> T invoke(int op, String member, Class<T> type, java.lang.Object[] args, CallOptions options) {
        Target t = Conversions.target(type);
        Arguments.of(args);
        int use = assembly.enter();
        try {
            return Calls.call(op, assembly.handle(), name, member, type, t, args, options);
        } catch (NetException e) {
            throw MissingTypes.ifMissing(assembly, name, e);
        } finally {
            assembly.exit(use);
        }
    }

    /**
     * Reads a static property, or else a public static field, and holds its value.
     *
     * @param name the property's or field's name
     * @return the value, held
     * @throws IllegalStateException if the assembly is closed
     * @throws org.orvane.net.NetException if .NET fails
     */
    public NetObject get(String name) {
        return get(NetObject.class, name);
    }

    /**
     * Reads a static property, or else a public static field, and converts its value.
     *
     * @param <T> the Java type of the value
     * @param type the Java type to convert the value to
     * @param name the property's or field's name
     * @return the converted value
     * @throws IllegalArgumentException if {@code type} is not supported
     * @throws ClassCastException if the value's .NET type does not convert to {@code type}
     * @throws NullPointerException if the value is a .NET null and {@code type} is primitive
     * @throws IllegalStateException if the assembly is closed
     * @throws org.orvane.net.NetException if .NET fails
     */
    public <T> T get(Class<T> type, String name) {
        Target t = Conversions.target(type);
        Objects.requireNonNull(name, "name");
        int use = assembly.enter();
        try {
            return Calls.call(Channel.GET_STATIC, assembly.handle(), this.name, name, type, t, NetObject.NO_ARGUMENTS);
        } catch (NetException e) {
            throw MissingTypes.ifMissing(assembly, this.name, e);
        } finally {
            assembly.exit(use);
        }
    }

    /**
     * Writes a static property, or else a public static field that is not read-only.
     *
     * @param name the property's or field's name
     * @param value the new value; {@code null} writes a .NET null
     * @throws IllegalArgumentException if the value's Java type is not supported
     * @throws IllegalStateException if the assembly or a held value is closed
     * @throws org.orvane.net.NetException if .NET fails
     */
    public void set(String name, java.lang.Object value) {
        Objects.requireNonNull(name, "name");
        int use = assembly.enter();
        try {
            Calls.call(Channel.SET_STATIC, assembly.handle(), this.name, name, Void.class, Target.VOID,
                    new java.lang.Object[] {value});
        } catch (NetException e) {
            throw MissingTypes.ifMissing(assembly, this.name, e);
        } finally {
            assembly.exit(use);
        }
    }

    /**
     * Equal to another {@code NetType} of the same {@link NetAssembly} object with the same name.
     *
     * @param other the object to compare with
     * @return whether both name the same type of the same assembly object
     */
    @Override
    public boolean equals(java.lang.Object other) {
        if (!(other instanceof NetType)) return false;
        NetType o = (NetType) other;
        return o.assembly == assembly && o.name.equals(name);
    }

    /**
     * A hash code consistent with {@link #equals(Object)}.
     *
     * @return the hash code
     */
    @Override
    public int hashCode() {
        return System.identityHashCode(assembly) * 31 + name.hashCode();
    }

    /**
     * The type's name.
     *
     * @return the full name
     */
    @Override
    public String toString() {
        return name;
    }
}
