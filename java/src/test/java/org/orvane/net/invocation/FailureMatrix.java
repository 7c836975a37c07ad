package org.orvane.net.invocation;

import static org.orvane.net.testing.Bridge.BRIDGE;

import java.util.ArrayList;
import java.util.List;
import java.util.function.Function;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.MarkedRuns;
import org.orvane.net.testing.RuntimeText;

/**
 * The failure matrix: every entry point that reads arguments, with every
 * kind of argument that fails, at each position, and the failures of
 * targets, holders and assemblies, alone and two at a time (which one wins).
 * {@link #CASES} holds each call and how it must fail; {@link #main} runs
 * them in a JVM of its own through {@link MarkedRuns}, after reporting the
 * released handle's number on standard error as "RELEASED hex".
 */
public final class FailureMatrix {
    /** What the calls act on, made in the child JVM. */
    static final class Targets {
        org.orvane.net.Object assembly;
        org.orvane.net.Object shapes;
        org.orvane.net.Object two;
        org.orvane.net.Object holder;
        org.orvane.net.Object text;       // a string: neither a holder nor an assembly
        org.orvane.net.Object nullObject; // a handle of a null object
        org.orvane.net.Object released;   // a handle already released
        final org.orvane.net.Object madeUp = Bridge.wrap(MADE_UP);
        final org.orvane.net.Object zero = Bridge.wrap(0);
        final Object noField = new Object();
    }

    interface Call {
        void run(Targets t);
    }

    /**
     * How a call must fail. Raised as it is (prefix null): the Java exception's
     * class, a NetException's .NET type and message, and nothing on the
     * console. Wrapped under the failure convention: an InvalidOperationException
     * whose message is prefix (and the full text, if withText) and whose full
     * text is the console line; netType and message then describe the caught
     * error (the full text's first line), oneLine saying that the library made
     * it without throwing it, so its full text has no stack trace.
     */
    static final class Expect {
        final String javaClass;
        final String netType;
        final String message; // null: not compared; RELEASED stands for the released handle's number
        final String prefix;
        final boolean withText;
        final boolean oneLine;

        Expect(String javaClass, String netType, String message, String prefix, boolean withText, boolean oneLine) {
            this.javaClass = javaClass;
            this.netType = netType;
            this.message = message;
            this.prefix = prefix;
            this.withText = withText;
            this.oneLine = oneLine;
        }

        Expect wrappedIn(String prefix, boolean withText) {
            if (this.prefix != null || !javaClass.equals(NET)) return this; // stays as raised
            return new Expect(NET, netType, message, prefix, withText, oneLine);
        }

        @Override
        public String toString() {
            return prefix == null ? "raised " + javaClass + " " + netType + ": " + message
                    : "wrapped in \"" + prefix + "\": " + netType + ": " + message + (oneLine ? " (one line)" : "");
        }
    }

    static final class Case {
        final String name;
        final Call call;
        final Expect expect;

        Case(String name, Call call, Expect expect) {
            this.name = name;
            this.call = call;
            this.expect = expect;
        }
    }

    static final String NET = NetException.class.getName();
    static final String RELEASED = "RELEASED";
    static final long MADE_UP = 0x12345;
    static final String WRAPPER = "org.orvane.net.Object";
    static final String STRING = "java.lang.String";
    static final String CALL = "Failure during call: Pair error: ";

    static Expect net(String netType, String message, boolean oneLine) {
        return new Expect(NET, netType, message, null, false, oneLine);
    }

    static Expect notLive(String handle) {
        return net("System.ObjectDisposedException",
                "handle " + handle + " is not a live bexil handle (released or never issued)", true);
    }

    /** The JVM's own error for a wrapper of class Object, which has no "plongObj". */
    static final Expect NO_FIELD = new Expect(NoSuchFieldError.class.getName(), null, "java.lang.Object.plongObj J",
            null, false, false);
    static final Expect RELEASED_HANDLE = notLive(RELEASED);
    static final Expect MADE_UP_HANDLE = notLive("0x" + Long.toHexString(MADE_UP));
    static final Expect SHORT_TYPES = net("System.IndexOutOfRangeException", "Index was outside the bounds of the array.",
            true);
    static final Expect NULL_REFERENCE = net("System.NullReferenceException", RuntimeText.nullReference(), false);
    static final Expect OVERFLOW = net("System.OverflowException", null, false);
    static final Expect CAST = net("System.InvalidCastException", null, false);

    static Expect notString(String type) {
        return net("System.ArgumentException", "a value typed " + type + " must be passed as a java.lang.String", true);
    }

    /** An argument that fails, as a value and its type name, and how. */
    static final class Kind {
        final String name;
        final Function<Targets, Object> value;
        final String type;
        final Expect expect;

        Kind(String name, Function<Targets, Object> value, String type, Expect expect) {
            this.name = name;
            this.value = value;
            this.type = type;
            this.expect = expect;
        }
    }

    static final Kind NOT_A_STRING = new Kind("value not a String", t -> 7, "java.lang.Integer",
            notString("java.lang.Integer"));
    static final Kind NO_FIELD_WRAPPER = new Kind("wrapper without plongObj", t -> t.noField, WRAPPER, NO_FIELD);
    static final Kind RELEASED_WRAPPER = new Kind("released handle", t -> t.released, WRAPPER, RELEASED_HANDLE);
    static final Kind MADE_UP_WRAPPER = new Kind("made-up handle", t -> t.madeUp, WRAPPER, MADE_UP_HANDLE);
    static final Kind NO_ENTRY = new Kind("type name outside the table", t -> "x", "java.lang.Object", NULL_REFERENCE);
    static final Kind UNDECODABLE = new Kind("text that does not convert", t -> "300", "java.lang.Byte", OVERFLOW);
    static final Kind GOOD = new Kind("good", t -> "x", STRING, null);

    static final List<Kind> KINDS = List.of(NOT_A_STRING,
            new Kind("value not a String, type outside the table", t -> 7, "java.lang.Object",
                    notString("java.lang.Object")),
            NO_FIELD_WRAPPER, RELEASED_WRAPPER, MADE_UP_WRAPPER, NO_ENTRY, UNDECODABLE);

    /** An entry point that takes typed arguments. */
    interface ArgumentCall {
        void run(Targets t, Object[] values, String[] types);
    }

    static final class Entry {
        final String name;
        final String prefix;
        final boolean withText;
        final ArgumentCall call;

        Entry(String name, String prefix, boolean withText, ArgumentCall call) {
            this.name = name;
            this.prefix = prefix;
            this.withText = withText;
            this.call = call;
        }
    }

    static final String STATICS = "Invocation.Statics";

    static final Entry INVOKE_NATIVE = new Entry("invokeNative", CALL, true,
            (t, v, ty) -> t.shapes.invokeNative("Pair", v, ty));
    static final Entry CREATE_INSTANCE_LIB = new Entry("createInstanceLib", "Failure Loading library: ", true,
            (t, v, ty) -> BRIDGE.createInstanceLib("Invocation.Two", t.assembly, v, ty));
    static final Entry INVOKE_STATIC_NATIVE = new Entry("invokeStaticNative", CALL, true,
            (t, v, ty) -> org.orvane.net.Object.invokeStaticNative(t.assembly, STATICS, "Pair", v, ty));

    static final List<Entry> ARGUMENT_ENTRIES = List.of(INVOKE_NATIVE,
            new Entry("invokeGenericNative", CALL, true, (t, v, ty) -> t.shapes.invokeGenericNative("Pair", v, ty,
                    t.holder)),
            INVOKE_STATIC_NATIVE,
            new Entry("invokeStaticGenericNative", CALL, true, (t, v, ty) -> org.orvane.net.Object
                    .invokeStaticGenericNative(t.assembly, STATICS, "Pair", v, ty, t.holder)),
            CREATE_INSTANCE_LIB);

    static final String MUTATE = "Failure mutating property: Value ERROR: ";
    static final String BY_NAME_ARGS = "Failure loading library: ";

    static final List<Case> CASES = cases();

    private static List<Case> cases() {
        List<Case> all = new ArrayList<>();
        // Entry point x kind x position: the failing argument at 0 before a
        // good one, or at 1 after a good one.
        for (Entry e : ARGUMENT_ENTRIES) {
            for (Kind k : KINDS) {
                for (int position = 0; position < 2; position++) {
                    Kind[] args = position == 0 ? new Kind[] {k, GOOD} : new Kind[] {GOOD, k};
                    all.add(new Case(e.name + ": " + k.name + " at " + position, t -> e.call.run(t, values(t, args),
                            types(args)), k.expect.wrappedIn(e.prefix, e.withText)));
                }
            }
            for (int position = 0; position < 2; position++) {
                String[] types = position == 0 ? new String[0] : new String[] {STRING};
                all.add(new Case(e.name + ": types list too short at " + position,
                        t -> e.call.run(t, new Object[] {"x", "y"}, types), SHORT_TYPES.wrappedIn(e.prefix, e.withText)));
            }
        }
        for (Kind k : KINDS) {
            all.add(new Case("mutateNativeProperty: " + k.name,
                    t -> t.two.mutateNativeProperty("Value", k.value.apply(t), k.type), k.expect.wrappedIn(MUTATE, true)));
        }
        for (Kind k : List.of(NO_FIELD_WRAPPER, RELEASED_WRAPPER, MADE_UP_WRAPPER)) {
            for (int position = 0; position < 2; position++) {
                int at = position;
                all.add(new Case("createInstanceLibNameArgs: " + k.name + " at " + position, t -> {
                    Object[] wrappers = {t.text, t.text};
                    wrappers[at] = k.value.apply(t);
                    BRIDGE.createInstanceLibNameArgs("Invocation", "Invocation.Two", wrappers);
                }, k.expect.wrappedIn(BY_NAME_ARGS, true)));
            }
        }

        // Two failures in one call: the first in the call's order wins.
        Kind[][] pairs = {
            {RELEASED_WRAPPER, NOT_A_STRING}, {NOT_A_STRING, RELEASED_WRAPPER}, {UNDECODABLE, NO_FIELD_WRAPPER},
            {NO_FIELD_WRAPPER, UNDECODABLE}, {NO_ENTRY, MADE_UP_WRAPPER}, {MADE_UP_WRAPPER, NO_ENTRY},
        };
        for (Entry e : List.of(INVOKE_NATIVE, CREATE_INSTANCE_LIB)) {
            for (Kind[] p : pairs) {
                all.add(new Case(e.name + ": " + p[0].name + ", then " + p[1].name,
                        t -> e.call.run(t, values(t, p), types(p)), p[0].expect.wrappedIn(e.prefix, e.withText)));
            }
        }
        Kind[] releasedFirst = {RELEASED_WRAPPER, GOOD};
        Kind[] good = {GOOD, GOOD};
        all.add(new Case("invokeNative: target holding null, then a released handle",
                t -> t.nullObject.invokeNative("Pair", values(t, releasedFirst), types(releasedFirst)),
                NULL_REFERENCE.wrappedIn(CALL, true)));
        all.add(new Case("invokeNative: target of handle zero", t -> t.zero.invokeNative("Pair", values(t, good),
                types(good)), NULL_REFERENCE.wrappedIn(CALL, true)));
        for (Kind k : List.of(UNDECODABLE, RELEASED_WRAPPER, GOOD)) {
            Kind[] args = {GOOD, k};
            Expect expect = k == GOOD ? NULL_REFERENCE : k.expect;
            all.add(new Case("invokeStaticNative: missing class, then " + k.name,
                    t -> org.orvane.net.Object.invokeStaticNative(t.assembly, "Invocation.NoSuchClass", "Pair",
                            values(t, args), types(args)), expect.wrappedIn(CALL, true)));
            all.add(new Case("createInstanceLib: missing class, then " + k.name,
                    t -> BRIDGE.createInstanceLib("Invocation.NoSuchClass", t.assembly, values(t, args), types(args)),
                    (k == GOOD ? net("System.ArgumentNullException", null, false) : k.expect)
                            .wrappedIn(CREATE_INSTANCE_LIB.prefix, true)));
        }
        all.add(new Case("createInstanceLib: assembly of another kind, then a released handle",
                t -> BRIDGE.createInstanceLib("Invocation.Two", t.text, values(t, releasedFirst), types(releasedFirst)),
                CAST.wrappedIn(CREATE_INSTANCE_LIB.prefix, true)));
        Kind[] noFieldFirst = {NO_FIELD_WRAPPER, GOOD};
        all.add(new Case("createInstanceLib: released assembly, then a wrapper without plongObj",
                t -> BRIDGE.createInstanceLib("Invocation.Two", t.released, values(t, noFieldFirst), types(noFieldFirst)),
                RELEASED_HANDLE.wrappedIn(CREATE_INSTANCE_LIB.prefix, true)));
        all.add(new Case("createInstanceLib: assembly without plongObj, then a released handle",
                t -> BRIDGE.createInstanceLib("Invocation.Two", t.noField, values(t, releasedFirst),
                        types(releasedFirst)), NO_FIELD));
        all.add(new Case("createInstanceLib: assembly of handle zero",
                t -> BRIDGE.createInstanceLib("Invocation.Two", t.zero, values(t, good), types(good)),
                CAST.wrappedIn(CREATE_INSTANCE_LIB.prefix, true)));
        all.add(new Case("createInstanceLibNameArgs: missing class, then a released handle",
                t -> BRIDGE.createInstanceLibNameArgs("Invocation", "Invocation.NoSuchClass", new Object[] {t.released}),
                net("System.TypeLoadException", null, false).wrappedIn(BY_NAME_ARGS, true)));
        all.add(new Case("createInstanceLibName: missing class",
                t -> BRIDGE.createInstanceLibName("Invocation", "Invocation.NoSuchClass"),
                net("System.TypeLoadException", null, false).wrappedIn("Failure loading library ", true)));
        all.add(new Case("createInstanceLibName: missing assembly",
                t -> BRIDGE.createInstanceLibName("Invocation.NoSuchAssembly", "Invocation.Two"),
                // Mono's resolve handler refuses a name without a comma; CoreCLR hands it the full name.
                net(RuntimeText.pick("System.ArgumentOutOfRangeException", "System.IO.FileNotFoundException"), null,
                        false).wrappedIn("Failure loading library ", true)));
        all.add(new Case("mutateNativeProperty: target holding null, then a released handle",
                t -> t.nullObject.mutateNativeProperty("Value", t.released, WRAPPER),
                RELEASED_HANDLE.wrappedIn(MUTATE, true)));

        // Targets, holders and assemblies read before the guard: raised as they are, in the entry point's order.
        all.add(new Case("mutateNativeProperty: released target, then a released handle",
                t -> t.released.mutateNativeProperty("Value", t.released, WRAPPER), RELEASED_HANDLE));
        all.add(new Case("invokeForString: released target", t -> t.released.invokeForString("Plain"), RELEASED_HANDLE));
        all.add(new Case("invokeForString: made-up target", t -> t.madeUp.invokeForString("Plain"), MADE_UP_HANDLE));
        all.add(new Case("invokeForString: target of handle zero", t -> t.zero.invokeForString("Plain"),
                NULL_REFERENCE.wrappedIn("Failure during call: Plain error: ", true)));
        all.add(new Case("invokeNative: released target, then a released handle",
                t -> t.released.invokeNative("Pair", values(t, releasedFirst), types(releasedFirst)), RELEASED_HANDLE));
        all.add(new Case("accessNativeProperty: released target", t -> t.released.accessNativeProperty("Value", ""),
                RELEASED_HANDLE));
        all.add(new Case("accessGenericNativeProperty: released target, holder of another kind",
                t -> t.released.accessGenericNativeProperty("Value", t.text), RELEASED_HANDLE));
        all.add(new Case("accessGenericNativeProperty: holder of another kind",
                t -> t.two.accessGenericNativeProperty("Value", t.text), CAST));
        all.add(new Case("accessGenericNativeProperty: released holder",
                t -> t.two.accessGenericNativeProperty("Value", t.released), RELEASED_HANDLE));
        all.add(new Case("accessGenericNativeProperty: holder without plongObj",
                t -> t.two.accessGenericNativeProperty("Value", t.noField), NO_FIELD));
        all.add(new Case("invokeGenericNative: released target, holder of another kind",
                t -> t.released.invokeGenericNative("Pair", values(t, good), types(good), t.text), RELEASED_HANDLE));
        all.add(new Case("invokeGenericNative: holder of another kind, then a released handle",
                t -> t.shapes.invokeGenericNative("Pair", values(t, releasedFirst), types(releasedFirst), t.text),
                CAST));
        all.add(new Case("invokeGenericNative: holder of handle zero",
                t -> t.shapes.invokeGenericNative("Pair", values(t, good), types(good), t.zero), CAST));
        all.add(new Case("invokeGenericNative: holder holding null",
                t -> t.shapes.invokeGenericNative("Pair", values(t, good), types(good), t.nullObject),
                NULL_REFERENCE.wrappedIn(CALL, true)));
        all.add(new Case("invokeStaticNative: assembly of another kind, then a released handle",
                t -> org.orvane.net.Object.invokeStaticNative(t.text, STATICS, "Pair", values(t, releasedFirst),
                        types(releasedFirst)), CAST));
        all.add(new Case("invokeStaticNative: released assembly",
                t -> org.orvane.net.Object.invokeStaticNative(t.released, STATICS, "Pair", values(t, good),
                        types(good)), RELEASED_HANDLE));
        all.add(new Case("invokeStaticNative: assembly without plongObj",
                t -> org.orvane.net.Object.invokeStaticNative(t.noField, STATICS, "Pair", values(t, good),
                        types(good)), NO_FIELD));
        Object[][] staticGeneric = {
            // holder, assembly, expected
            {"holder of another kind", "assembly without plongObj", CAST},
            {"holder of another kind", "released assembly", CAST},
            {"released holder", "assembly of another kind", RELEASED_HANDLE},
            {"holder without plongObj", "released assembly", NO_FIELD},
            {"holder", "assembly of another kind", CAST},
            {"holder", "released assembly", RELEASED_HANDLE},
            {"holder", "assembly without plongObj", NO_FIELD},
            {"holder", "made-up assembly", MADE_UP_HANDLE},
        };
        for (Object[] c : staticGeneric) {
            all.add(new Case("invokeStaticGenericNative: " + c[0] + ", " + c[1],
                    t -> org.orvane.net.Object.invokeStaticGenericNative(pick(t, (String) c[1]), STATICS, "Pair",
                            values(t, good), types(good), pick(t, (String) c[0])), (Expect) c[2]));
        }
        return all;
    }

    /** The object a case's words name. */
    static Object pick(Targets t, String words) {
        if (words.contains("another kind")) return t.text;
        if (words.contains("without plongObj")) return t.noField;
        if (words.contains("released")) return t.released;
        if (words.contains("made-up")) return t.madeUp;
        return words.equals("holder") ? t.holder : t.assembly;
    }

    static Object[] values(Targets t, Kind[] kinds) {
        Object[] v = new Object[kinds.length];
        for (int i = 0; i < kinds.length; i++) v[i] = kinds[i].value.apply(t);
        return v;
    }

    static String[] types(Kind[] kinds) {
        String[] types = new String[kinds.length];
        for (int i = 0; i < kinds.length; i++) types[i] = kinds[i].type;
        return types;
    }

    private FailureMatrix() {}

    public static void main(String[] args) {
        Targets t = new Targets();
        Object[] none = new Object[0];
        String[] noTypes = new String[0];
        t.assembly = Bridge.loadFixture("Invocation");
        t.shapes = Bridge.wrap(BRIDGE.createInstanceLib("Invocation.Shapes", t.assembly, none, noTypes));
        t.two = Bridge.wrap(BRIDGE.createInstanceLib("Invocation.Two", t.assembly, none, noTypes));
        t.holder = Bridge.holder();
        t.text = Bridge.wrap(BRIDGE.nativeString("neither a holder nor an assembly"));
        t.nullObject = Bridge.wrap(t.shapes.invokeNative("ReturnsNull", none, noTypes));
        long released = BRIDGE.nativeString("released");
        BRIDGE.deleteHelper(released);
        t.released = Bridge.wrap(released);
        System.err.println("RELEASED 0x" + Long.toHexString(released));
        for (Case c : CASES) MarkedRuns.run(c.name, () -> c.call.run(t));
    }
}
