package org.orvane.net.api;

import org.orvane.net.testing.Bridge;

/** Api.dll and the base library, loaded through the API once per JVM, and the helpers the API tests share. */
final class ApiFixture {
    private static NetAssembly assembly;
    private static NetAssembly core;

    private ApiFixture() {}

    /** Api.dll, held for the whole JVM. */
    static synchronized NetAssembly assembly() {
        if (assembly == null) assembly = NetAssembly.loadFile(Bridge.fixture("Api"));
        return assembly;
    }

    /** The base library, held for the whole JVM. */
    static synchronized NetAssembly core() {
        if (core == null) core = NetAssembly.coreLibrary();
        return core;
    }

    static NetType values() {
        return assembly().type("Api.Values");
    }

    /** The exact .NET type and invariant text that a Java argument arrives as. */
    static String describe(Object value) {
        return values().call(String.class, "Describe", value);
    }

    static int touches() {
        return assembly().type("Api.Counter").get(int.class, "Touches");
    }

    /** Sets the calling thread's .NET culture; returns the name of the previous one. */
    static String setCulture(String name) {
        try (NetObject thread = core().type("System.Threading.Thread").get("CurrentThread");
                NetObject previous = thread.get("CurrentCulture");
                NetObject culture = core().type("System.Globalization.CultureInfo").newInstance(name)) {
            thread.set("CurrentCulture", culture);
            return previous.get(String.class, "Name");
        }
    }

    /** Runs body under a .NET culture on the calling thread, then restores the previous culture. */
    static void underCulture(String name, Runnable body) {
        String previous = setCulture(name);
        try {
            body.run();
        } finally {
            setCulture(previous);
        }
    }
}
