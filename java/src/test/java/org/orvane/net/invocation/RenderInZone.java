package org.orvane.net.invocation;

import static org.orvane.net.testing.Bridge.BRIDGE;

import java.time.LocalDateTime;
import java.util.List;
import org.orvane.net.testing.Bridge;

/**
 * Main class for a JVM of its own: for each time zone named in the
 * arguments, moves the process to it on the .NET side, renders the dates of
 * {@link #TIMES} made by Shapes.MakeDate under en-US and prints each holder
 * value on a line.
 */
public final class RenderInZone {
    static final List<LocalDateTime> TIMES =
            List.of(LocalDateTime.of(2024, 1, 5, 9, 7, 3), LocalDateTime.of(2024, 7, 15, 23, 59, 58));

    private RenderInZone() {}

    /** The six Integer-typed arguments of Shapes.MakeDate for t. */
    static Object[] dateArguments(LocalDateTime t) {
        return new Object[] {String.valueOf(t.getYear()), String.valueOf(t.getMonthValue()),
            String.valueOf(t.getDayOfMonth()), String.valueOf(t.getHour()), String.valueOf(t.getMinute()),
            String.valueOf(t.getSecond())};
    }

    static String[] integers(int n) {
        String[] types = new String[n];
        java.util.Arrays.fill(types, "java.lang.Integer");
        return types;
    }

    public static void main(String[] zones) {
        org.orvane.net.Object assembly = Bridge.loadFixture("Invocation");
        org.orvane.net.Object shapes = Bridge.wrap(
                BRIDGE.createInstanceLib("Invocation.Shapes", assembly, new Object[0], new String[0]));
        org.orvane.net.Object holder = Bridge.holder();
        String[] text = {"java.lang.String"};
        org.orvane.net.Object.invokeStaticGenericNative(assembly, "Invocation.Locale", "SetCulture",
                new Object[] {"en-US"}, text, holder);
        for (String zone : zones) {
            org.orvane.net.Object.invokeStaticGenericNative(assembly, "Invocation.Locale", "SetTimeZone",
                    new Object[] {zone}, text, holder);
            for (LocalDateTime t : TIMES) {
                shapes.invokeGenericNative("MakeDate", dateArguments(t), integers(6), holder);
                System.out.println(Bridge.holderValue(holder));
            }
        }
    }
}
