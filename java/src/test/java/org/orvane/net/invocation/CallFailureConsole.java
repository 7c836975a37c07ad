package org.orvane.net.invocation;

import static org.orvane.net.testing.Bridge.BRIDGE;

import java.util.List;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.MarkedRuns;

/** Main class for a JVM of its own: runs each of {@link #CASES} through {@link MarkedRuns}. */
public final class CallFailureConsole {
    /** What a case can call on. */
    static final class Targets {
        org.orvane.net.Object assembly;
        org.orvane.net.Object shapes;
        org.orvane.net.Object holder;
        org.orvane.net.Object text;
    }

    interface Call {
        void run(Targets t);
    }

    /** A call; method is the name in its composed message, null for a call that fails before the guard. */
    static final class Case {
        final String name;
        final String method;
        final Call call;

        Case(String name, String method, Call call) {
            this.name = name;
            this.method = method;
            this.call = call;
        }
    }

    private static final Object[] NONE = new Object[0];
    private static final String[] NO_TYPES = new String[0];
    private static final String STATICS = "Invocation.Statics";

    static final List<Case> CASES = List.of(
            new Case("invokeNative arity", "Twice",
                    t -> t.shapes.invokeNative("Twice", new Object[] {"1", "2"}, RenderInZone.integers(2))),
            new Case("invokeNative raising method", "Fail",
                    t -> t.shapes.invokeNative("Fail", new Object[] {"boom"}, new String[] {"java.lang.String"})),
            new Case("invokeGenericNative null result", "ReturnsNull",
                    t -> t.shapes.invokeGenericNative("ReturnsNull", NONE, NO_TYPES, t.holder)),
            new Case("invokeStaticNative missing class", "Twice",
                    t -> org.orvane.net.Object.invokeStaticNative(t.assembly, "Invocation.NoSuchClass", "Twice",
                            new Object[] {"1"}, RenderInZone.integers(1))),
            new Case("invokeStaticGenericNative undecodable byte", "Twice",
                    t -> org.orvane.net.Object.invokeStaticGenericNative(t.assembly, STATICS, "Twice",
                            new Object[] {"300"}, new String[] {"java.lang.Byte"}, t.holder)),
            new Case("invokeForString non-string result", "FortyTwo", t -> t.shapes.invokeForString("FortyTwo")),
            new Case("invokeGenericNative holder of another kind", null,
                    t -> t.shapes.invokeGenericNative("Touch", NONE, NO_TYPES, t.text)),
            new Case("invokeStaticNative assembly of another kind", null,
                    t -> org.orvane.net.Object.invokeStaticNative(t.text, STATICS, "Touch", NONE, NO_TYPES)),
            new Case("invokeStaticGenericNative holder of another kind", null,
                    t -> org.orvane.net.Object.invokeStaticGenericNative(t.assembly, STATICS, "Touch", NONE, NO_TYPES,
                            t.text)),
            new Case("invokeForString success", null, t -> t.shapes.invokeForString("Plain")));

    private CallFailureConsole() {}

    public static void main(String[] args) {
        Targets t = new Targets();
        t.assembly = Bridge.loadFixture("Invocation");
        t.shapes = Bridge.wrap(BRIDGE.createInstanceLib("Invocation.Shapes", t.assembly, NONE, NO_TYPES));
        t.holder = Bridge.holder();
        t.text = Bridge.wrap(BRIDGE.nativeString("not a holder"));
        for (Case c : CASES) MarkedRuns.run(c.name, () -> c.call.run(t));
    }
}
