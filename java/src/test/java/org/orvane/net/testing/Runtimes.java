package org.orvane.net.testing;

import java.util.Locale;

/**
 * The .NET runtime the running suite uses, from -Dbexil.runtime (set per
 * backend by the CTest run), for tests that compare a runtime's own text.
 */
public enum Runtimes {
    MONO,
    DOTNET;

    public static final String PROPERTY = "bexil.runtime";

    /** The runtime of this JVM's library; fails if the property is missing or names no runtime. */
    public static Runtimes current() {
        String value = System.getProperty(PROPERTY);
        if (value == null || value.isEmpty()) {
            throw new IllegalStateException("system property " + PROPERTY + " is not set: run the tests with -D"
                    + PROPERTY + "=mono or -D" + PROPERTY + "=dotnet");
        }
        for (Runtimes r : values()) {
            if (r.propertyValue().equals(value)) return r;
        }
        throw new IllegalStateException("system property " + PROPERTY + "=" + value + " names no runtime (mono, dotnet)");
    }

    /** The name used in the system properties and the library's file name: "mono", "dotnet". */
    public String propertyValue() {
        return name().toLowerCase(Locale.ROOT);
    }

    /** The runtime's native library file, e.g. libbexil-mono-2.0.so. */
    public String libraryFile() {
        return "libbexil-" + propertyValue() + "-2.0.so";
    }
}
