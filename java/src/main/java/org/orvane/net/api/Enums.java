package org.orvane.net.api;

import org.orvane.net.api.Conversions.Target;

/**
 * .NET enum results as Java values: a Java enum constant of the same name
 * (exactly, else ignoring case and underscores, so .NET's {@code DayOfWeek}
 * member {@code Monday} is a Java {@code MONDAY}), the name as a String
 * (what {@code ToString} gives: {@code "Read, Write"} for flags), or the
 * number, taken as a whole number of the enum's underlying type is.
 */
final class Enums {
    private Enums() {}

    static java.lang.Object read(Frame f, Target t, Class<?> type, int underlyingTag) {
        switch (t) {
            case STRING:
            case OBJECT:
                return f.text(null);
            case ENUM:
                return constant(type, f.text(null));
            default:
                if (Conversions.accepts(t, underlyingTag, 0, f.bits())) {
                    return Conversions.convert(t, underlyingTag, f, null);
                }
                throw Conversions.mismatch("enum " + f.text(null), t, type,
                        "it converts to a Java enum, String or a whole number that holds its underlying type");
        }
    }

    /** The constant of a Java enum class for a .NET enum member's name. */
    static java.lang.Object constant(Class<?> type, String name) {
        java.lang.Object[] constants = type.getEnumConstants();
        for (java.lang.Object c : constants) {
            if (((Enum<?>) c).name().equals(name)) return c;
        }
        String plain = plain(name);
        java.lang.Object found = null;
        for (java.lang.Object c : constants) {
            if (!plain(((Enum<?>) c).name()).equals(plain)) continue;
            if (found != null) {
                throw new ClassCastException("the .NET enum member " + name + " matches both " + found + " and " + c
                        + " of " + type.getName());
            }
            found = c;
        }
        if (found == null) {
            throw new ClassCastException("the .NET enum member " + name + " has no constant in " + type.getName()
                    + (name.indexOf(',') >= 0 ? " (a combination of flags: ask for String or a whole number)" : ""));
        }
        return found;
    }

    private static String plain(String name) {
        return name.replace("_", "").toUpperCase(java.util.Locale.ROOT);
    }
}
