package org.orvane.net.creation;

import static org.orvane.net.creation.Net.NO_TYPES;
import static org.orvane.net.creation.Net.NO_VALUES;
import static org.orvane.net.testing.Bridge.BRIDGE;

import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/**
 * Runs steps given as arguments and prints one line "<<step>> result" each:
 *   base                      the domain's application base
 *   load|PATH                 loadAssmbly
 *   create|LIB|CLASS          createInstanceLibName, then the object's assembly file
 *   createArgs|LIB|CLASS      createInstanceLibNameArgs with no arguments, likewise
 * A failing step prints "FAIL " and the first line of its message.
 */
public final class DisplayNameMain {
    public static void main(String[] args) {
        for (String step : args) {
            String[] p = step.split("\\|");
            String result;
            try {
                result = switch (p[0]) {
                    case "base" -> "OK " + applicationBase();
                    case "load" -> {
                        Bridge.release(org.orvane.net.Object.loadAssmbly(p[1]));
                        yield "OK";
                    }
                    case "create" -> "OK " + locationOf(BRIDGE.createInstanceLibName(p[1], p[2]));
                    case "createArgs" -> "OK " + locationOf(BRIDGE.createInstanceLibNameArgs(p[1], p[2], NO_VALUES));
                    default -> throw new IllegalArgumentException(step);
                };
            } catch (NetException e) {
                result = "FAIL " + e.getMessage().lines().findFirst().orElse("");
            }
            System.out.println("<<" + step + ">> " + result);
        }
    }

    private static String applicationBase() {
        long corlib = org.orvane.net.Object.loadAssmblyByName("mscorlib");
        long domain = org.orvane.net.Object.invokeStaticNative(Bridge.wrap(corlib), "System.AppDomain",
                "get_CurrentDomain", NO_VALUES, NO_TYPES);
        try {
            return Net.property(Bridge.wrap(domain), "BaseDirectory").substring("System.String|".length());
        } finally {
            Bridge.release(domain, corlib);
        }
    }

    private static String locationOf(int handle) {
        org.orvane.net.Object obj = Bridge.wrapInt(handle);
        try {
            return Net.assemblyLocation(obj);
        } finally {
            Bridge.release(obj.plongObj);
        }
    }
}
