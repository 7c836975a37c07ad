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
 * {@link IllegalStateException} once its assembly is closed. Static
 * properties are reached through their accessor methods
 * ({@code get_Name}, {@code set_Name}), so writing one takes a value that
 * is not null. Arguments and results are as listed in {@link NetObject}. It
 * is safe to use from several threads. A use that fails because the
 * assembly does not define the type raises a
 * {@link org.orvane.net.NetException} of type {@code System.TypeLoadException}
 * that names the type, the assembly, and the framework assembly that has the
 * type where there is one (see {@link NetAssembly#coreLibrary()}).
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
     * arguments, and {@code null} arguments are passed as .NET null.
     *
     * @param args the constructor's arguments
     * @return the new object
     * @throws IllegalArgumentException if an argument's Java type is not supported
     * @throws IllegalStateException if the assembly or a held argument is closed
     * @throws org.orvane.net.NetException if .NET fails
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
     * @throws IllegalArgumentException if an argument's Java type is not supported, or an argument is null
     * @throws IllegalStateException if the assembly or a held argument is closed
     * @throws org.orvane.net.NetException if .NET fails, for example when the type or method is missing
     */
    public NetObject call(String method, java.lang.Object... args) {
        Objects.requireNonNull(method, "method");
        org.orvane.net.Object asm = assembly.enter();
        try (Arguments a = Arguments.forMethod(args)) {
            return new NetObject(org.orvane.net.Object.invokeStaticNative(asm, name, method, a.values, a.types));
        } catch (NetException e) {
            throw MissingTypes.explain(assembly, name, e);
        } finally {
            assembly.exit();
        }
    }

    /**
     * Calls a static method and converts its result.
     *
     * @param <T> the Java type of the result
     * @param type the Java type to convert the result to; {@code void.class} discards it
     * @param method the method's name
     * @param args the arguments
     * @return the converted result
     * @throws IllegalArgumentException if {@code type} or an argument's type is not supported, or an
     *     argument is null
     * @throws ClassCastException if the result's .NET type does not convert to {@code type}
     * @throws NullPointerException if the result is a .NET null and {@code type} is {@code double} or
     *     {@code float} (the other primitive types fail with the bridge's {@code NetException})
     * @throws IllegalStateException if the assembly or a held argument is closed
     * @throws org.orvane.net.NetException if .NET fails
     */
    public <T> T call(Class<T> type, String method, java.lang.Object... args) {
        Target t = Conversions.target(type);
        Objects.requireNonNull(method, "method");
        org.orvane.net.Object asm = assembly.enter();
        try (Arguments a = Arguments.forMethod(args)) {
            return Results.typed(type, t, a.values, a.types,
                    (v, ty) -> org.orvane.net.Object.invokeStaticNative(asm, name, method, v, ty),
                    (v, ty, holder) -> org.orvane.net.Object.invokeStaticGenericNative(asm, name, method, v, ty,
                            holder));
        } catch (NetException e) {
            throw MissingTypes.explain(assembly, name, e);
        } finally {
            assembly.exit();
        }
    }

    /**
     * Reads a static property and holds its value.
     *
     * @param property the property's name
     * @return the value, held
     * @throws IllegalStateException if the assembly is closed
     * @throws org.orvane.net.NetException if .NET fails
     */
    public NetObject get(String property) {
        return call("get_" + Objects.requireNonNull(property, "property"));
    }

    /**
     * Reads a static property and converts its value.
     *
     * @param <T> the Java type of the value
     * @param type the Java type to convert the value to
     * @param property the property's name
     * @return the converted value
     * @throws IllegalArgumentException if {@code type} is not supported
     * @throws ClassCastException if the value's .NET type does not convert to {@code type}
     * @throws IllegalStateException if the assembly is closed
     * @throws org.orvane.net.NetException if .NET fails
     */
    public <T> T get(Class<T> type, String property) {
        return call(type, "get_" + Objects.requireNonNull(property, "property"));
    }

    /**
     * Writes a static property.
     *
     * @param property the property's name
     * @param value the new value; not null
     * @throws IllegalArgumentException if the value's Java type is not supported, or it is null
     * @throws IllegalStateException if the assembly or a held value is closed
     * @throws org.orvane.net.NetException if .NET fails
     */
    public void set(String property, java.lang.Object value) {
        call(void.class, "set_" + Objects.requireNonNull(property, "property"), value);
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
