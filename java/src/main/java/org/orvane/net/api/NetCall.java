package org.orvane.net.api;

import java.util.Objects;

/**
 * A call with more than its arguments: a generic method's type arguments,
 * or the static classes whose extension methods it may use. Made by
 * {@link NetObject#typeArguments(Object...)}, {@link NetObject#using(Extensions)}
 * and {@link NetType#typeArguments(Object...)}; immutable, so one may be kept
 * and reused. A scope matters for instance calls only: a static call names
 * an extension method's class itself.
 *
 * <pre>{@code
 * int n = element.typeArguments(int.class).call(int.class, "GetValue");   // element.GetValue<int>()
 * NetObject t = tuple.typeArguments(String.class, int.class).call("Create", "a", 1);
 * int count = list.using(linq).call(int.class, "Count");                // list.Count() from System.Linq
 * }</pre>
 *
 * <p>Type arguments are Java classes that stand for one .NET type
 * ({@code int.class} or {@code Integer.class}: {@code System.Int32},
 * {@code String.class}, {@code double.class}, {@code BigDecimal.class}:
 * {@code System.Decimal}, {@code Object.class}: {@code System.Object},
 * arrays of them) or {@link NetType}s. Without them a generic method's type
 * arguments are inferred from the arguments, where C# infers them.
 */
public final class NetCall {
    private final NetObject target;
    private final NetType type;
    private final CallOptions options;

    NetCall(NetObject target, NetType type, CallOptions options) {
        this.target = target;
        this.type = type;
        this.options = options;
    }

    /**
     * The same call with these type arguments for the generic method.
     *
     * @param typeArguments Java classes or {@link NetType}s, in the method's order
     * @return the call
     * @throws IllegalArgumentException if a type argument stands for no .NET type
     */
    public NetCall typeArguments(java.lang.Object... typeArguments) {
        return new NetCall(target, type, options.withTypeArguments(NetTypeNames.of(typeArguments)));
    }

    /**
     * The same call with extension methods searched in a scope.
     *
     * @param extensions the scope
     * @return the call
     * @throws IllegalStateException for a static call, which names an extension method's class itself
     */
    public NetCall using(Extensions extensions) {
        if (target == null) {
            throw new IllegalStateException("a static call takes no extension scope: call the extension method on "
                    + "its own class, in its static form");
        }
        Objects.requireNonNull(extensions, "extensions").id(); // made known before any call writes its frame
        return new NetCall(target, type, options.withScope(extensions));
    }

    /**
     * Calls the method and holds its result.
     *
     * @param method the method's name
     * @param args the arguments, as {@link NetObject} lists them
     * @return the result, held
     * @throws org.orvane.net.NetException if .NET fails: no method fits, or the method raised
     */
    public NetObject call(String method, java.lang.Object... args) {
        return call(NetObject.class, method, args);
    }

    /**
     * Calls the method and converts its result; a generic method's
     * {@code T} result is converted to the requested type as any result is.
     *
     * @param <T> the Java type of the result
     * @param resultType the Java type to convert the result to
     * @param method the method's name
     * @param args the arguments
     * @return the converted result
     * @throws org.orvane.net.NetException if .NET fails
     */
    public <T> T call(Class<T> resultType, String method, java.lang.Object... args) {
        Objects.requireNonNull(method, "method");
        if (target != null) return target.invoke(Channel.CALL, method, resultType, args, options);
        return type.invoke(Channel.CALL_STATIC, method, resultType, args, options);
    }
}
