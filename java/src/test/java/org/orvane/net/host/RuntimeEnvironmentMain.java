package org.orvane.net.host;

import org.orvane.net.api.NetAssembly;

/** Starts the runtime, then prints the value .NET sees of the variable named by the argument. */
public final class RuntimeEnvironmentMain {
    public static void main(String[] args) {
        try (NetAssembly core = NetAssembly.coreLibrary()) {
            String value = core.type("System.Environment").call(String.class, "GetEnvironmentVariable", args[0]);
            System.out.println("<<value>>" + value);
        }
    }
}
