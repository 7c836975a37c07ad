package org.orvane.net.creation;

import static org.orvane.net.creation.Net.LIB;
import static org.orvane.net.creation.Net.NO_TYPES;
import static org.orvane.net.creation.Net.NO_VALUES;
import static org.orvane.net.testing.Bridge.BRIDGE;

import java.nio.charset.StandardCharsets;
import java.util.Base64;
import java.util.LinkedHashMap;
import java.util.Map;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/**
 * Makes one failure of each creation and property entry point. Each case
 * prints "<<case NAME>>", then whatever the bridge writes to the console,
 * then "<<message>>" with the message in Base64 and "<<end>>".
 */
public final class FailureTextMain {
    public static void main(String[] args) {
        org.orvane.net.Object assembly = Bridge.loadFixture("Creation");
        org.orvane.net.Object bag = Net.create(assembly, "Creation.Bag");
        org.orvane.net.Object shape = Net.create(assembly, "Creation.Shape");
        org.orvane.net.Object holder = Bridge.holder();

        Map<String, Runnable> cases = new LinkedHashMap<>();
        cases.put("createInstanceLibName", () -> BRIDGE.createInstanceLibName(LIB, "Creation.Missing"));
        cases.put("createInstanceLibNameArgs", () -> BRIDGE.createInstanceLibNameArgs(LIB, "Creation.NeedsArgs",
                NO_VALUES));
        cases.put("createInstanceLib", () -> BRIDGE.createInstanceLib("Creation.Raises", assembly, NO_VALUES,
                NO_TYPES));
        cases.put("accessNativeProperty", () -> shape.accessNativeProperty("Size", ""));
        cases.put("mutateNativeProperty", () -> bag.mutateNativeProperty("Item", "1", "java.lang.Integer"));
        cases.put("accessGenericNativeProperty indexed", () -> bag.accessGenericNativeProperty("Item", holder));
        cases.put("accessGenericNativeProperty null", () -> bag.accessGenericNativeProperty("Nothing", holder));
        cases.put("accessGenericNativeProperty ambiguous", () -> shape.accessGenericNativeProperty("Size", holder));

        for (Map.Entry<String, Runnable> c : cases.entrySet()) {
            System.out.println("<<case " + c.getKey() + ">>");
            System.out.flush();
            String message;
            try {
                c.getValue().run();
                message = "(no failure)";
            } catch (NetException e) {
                message = e.getMessage();
            }
            System.out.println("<<message>>"
                    + Base64.getEncoder().encodeToString(message.getBytes(StandardCharsets.UTF_8)) + "<<end>>");
        }
        System.out.println("<<done>>");
    }
}
