package org.orvane.net.api;

import java.util.Objects;

/**
 * A holder for a .NET {@code ref} or {@code out} parameter: passed as an
 * argument, it receives the value the member left in the parameter once the
 * call returns, converted to its Java type as a result is (see
 * {@link NetObject}).
 *
 * <pre>{@code
 * Ref<Integer> parsed = Ref.out(int.class);
 * boolean ok = core.type("System.Int32").call(boolean.class, "TryParse", "42", parsed);   // parsed.get() == 42
 * Ref<Integer> a = Ref.of(1), b = Ref.of(2);
 * fixture.call(void.class, "Swap", a, b);                                              // a.get() == 2, b.get() == 1
 * }</pre>
 *
 * <p>Which parameters a holder takes: one with a value ({@link #of(Object)})
 * a {@code ref}, {@code out} or {@code in} parameter of exactly the value's
 * .NET type ({@code Integer} is {@code Int32}); one without a value
 * ({@link #out(Class)}) of a Java type that names a single .NET type
 * ({@code int.class}: {@code Int32}, {@code String.class}: {@code String})
 * one of exactly that type, and one of {@code NetObject.class},
 * {@code Object.class} or a Java enum class any {@code ref} or {@code out}
 * parameter. A holder never takes a parameter passed by value, as in C#,
 * where {@code ref} and {@code out} must be written; unlike C#, one holder
 * serves both. A holder of {@code NetObject.class} receives a new held
 * object, which the caller closes. A holder used on several threads at
 * once receives whichever call finishes last.
 *
 * @param <T> the Java type of the value
 */
public final class Ref<T> {
    private final Class<T> type;
    private volatile T value;

    private Ref(Class<T> type, T value) {
        this.type = type;
        this.value = value;
    }

    /**
     * A holder of a value, for a {@code ref} (or {@code in}) parameter of
     * the value's .NET type; it receives the value as the value's own Java
     * class.
     *
     * @param <T> the value's Java type
     * @param value the value passed, not null (give its type: {@link #of(Class, Object)})
     * @return the holder
     */
    @SuppressWarnings("unchecked")
    public static <T> Ref<T> of(T value) {
        Objects.requireNonNull(value, "value (a null needs its type: Ref.of(type, null))");
        return new Ref<>((Class<T>) value.getClass(), value);
    }

    /**
     * A holder of a value, or of null, that receives the value as the given
     * Java type.
     *
     * @param <T> the Java type
     * @param type the Java type the value is received as (for a null, also the parameter's .NET type)
     * @param value the value passed, or null
     * @return the holder
     */
    public static <T> Ref<T> of(Class<T> type, T value) {
        Conversions.target(Objects.requireNonNull(type, "type"));
        return new Ref<>(type, value);
    }

    /**
     * A holder without a value, for an {@code out} parameter, that receives
     * the value as the given Java type.
     *
     * @param <T> the Java type
     * @param type the Java type the value is received as ({@code int.class} gives an {@code Integer})
     * @return the holder
     */
    public static <T> Ref<T> out(Class<T> type) {
        return of(type, null);
    }

    /**
     * The value: the one given, or once a call has returned, the one the
     * member left in the parameter.
     *
     * @return the value
     */
    public T get() {
        return value;
    }

    /**
     * The Java type the value is received as.
     *
     * @return the type
     */
    public Class<T> type() {
        return type;
    }

    @SuppressWarnings("unchecked")
    void receive(java.lang.Object received) {
        value = (T) received;
    }

    /**
     * The value, for logs.
     *
     * @return {@code Ref(value)}
     */
    @Override
    public String toString() {
        return "Ref(" + value + ")";
    }
}
