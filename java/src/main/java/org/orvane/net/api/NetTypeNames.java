package org.orvane.net.api;

import java.math.BigDecimal;
import java.time.Duration;
import java.time.Instant;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.OffsetDateTime;
import java.util.Date;
import java.util.Map;

/**
 * The .NET type names that Java classes and {@link NetType}s stand for as
 * type arguments (of a generic method, or of a generic type built from its
 * definition) and as the type of an {@code out} holder: each Java class that
 * arguments become one .NET type of ({@code int.class} and {@code Integer}
 * for {@code System.Int32}, {@code String} for {@code System.String},
 * {@code BigDecimal} for {@code System.Decimal}, {@code Instant} for
 * {@code System.DateTime}, ...), {@code Object.class} and
 * {@code NetObject.class} for {@code System.Object}, arrays of them, and a
 * {@code NetType} for its own type, named with its assembly.
 */
final class NetTypeNames {
    private NetTypeNames() {}

    private static final Map<Class<?>, String> NAMES = Map.ofEntries(
            Map.entry(Integer.class, "System.Int32"), Map.entry(int.class, "System.Int32"),
            Map.entry(Long.class, "System.Int64"), Map.entry(long.class, "System.Int64"),
            Map.entry(Short.class, "System.Int16"), Map.entry(short.class, "System.Int16"),
            Map.entry(Byte.class, "System.Byte"), Map.entry(byte.class, "System.Byte"),
            Map.entry(Character.class, "System.Char"), Map.entry(char.class, "System.Char"),
            Map.entry(Boolean.class, "System.Boolean"), Map.entry(boolean.class, "System.Boolean"),
            Map.entry(Float.class, "System.Single"), Map.entry(float.class, "System.Single"),
            Map.entry(Double.class, "System.Double"), Map.entry(double.class, "System.Double"),
            Map.entry(String.class, "System.String"), Map.entry(BigDecimal.class, "System.Decimal"),
            Map.entry(Date.class, "System.DateTime"), Map.entry(Instant.class, "System.DateTime"),
            Map.entry(LocalDateTime.class, "System.DateTime"), Map.entry(OffsetDateTime.class, "System.DateTimeOffset"),
            Map.entry(Duration.class, "System.TimeSpan"), Map.entry(java.lang.Object.class, "System.Object"),
            Map.entry(NetObject.class, "System.Object"));

    /** The .NET name of a type argument: a Java class as above, or a NetType. */
    static String of(java.lang.Object typeArgument) {
        if (typeArgument instanceof NetType) return qualified((NetType) typeArgument);
        if (typeArgument instanceof Class) {
            String name = ofClass((Class<?>) typeArgument);
            if (name != null) return name;
            throw new IllegalArgumentException("the Java class " + Conversions.describe((Class<?>) typeArgument)
                    + " stands for no .NET type; give a NetType (assembly.type(\"Ns.Name\"))");
        }
        if (typeArgument == null) throw new NullPointerException("a type argument is null");
        throw new IllegalArgumentException("a type argument is a " + typeArgument.getClass().getName()
                + "; give a Java class (int.class, String.class, ...) or a NetType");
    }

    /** The .NET names of type arguments. */
    static String[] of(java.lang.Object[] typeArguments) {
        if (typeArguments.length == 0) throw new IllegalArgumentException("no type arguments given");
        String[] names = new String[typeArguments.length];
        for (int i = 0; i < names.length; i++) names[i] = of(typeArguments[i]);
        return names;
    }

    /** The .NET type an out holder of a Java type takes exactly; null for any (NetObject, Object, an enum). */
    static String forHolder(Class<?> type) {
        if (type == NetObject.class || type == java.lang.Object.class || type.isEnum()) return null;
        return ofClass(type);
    }

    private static String ofClass(Class<?> c) {
        if (c.isArray()) {
            String element = ofClass(c.getComponentType());
            return element == null ? null : element + "[]";
        }
        if (c == LocalDate.class) return Framework.onMono() ? "System.DateTime" : "System.DateOnly";
        return NAMES.get(c);
    }

    /** A NetType's name with its assembly's, so .NET takes it from that very assembly. */
    static String qualified(NetType type) {
        return "[" + type.name() + ", " + type.assembly().fullName() + "]";
    }
}
