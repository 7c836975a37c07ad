package org.orvane.net.loading;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.FreshJvm;

/**
 * Runs a short script of loading steps in a fresh JVM, where no assembly has
 * been loaded yet, and reads back one outcome per step. Steps:
 * <ul>
 * <li>{@code load:PATH}: loadAssmbly; a success becomes the current assembly;
 * <li>{@code byname:NAME}: loadAssmblyByName; answers the loaded assembly's full name;
 * <li>{@code current:NAME}: loadAssmblyByName, and the assembly becomes the current one;
 * <li>{@code create:LIBRARY|CLASS}: createInstanceLibName; answers the new object's type name;
 * <li>{@code type:NAME}: Type.GetType of the name (through a property read of the current
 * assembly with the name as its type), answers the property's value;
 * <li>{@code use}: creates LoadingUser.User from the current assembly and calls DepOrigin,
 * which needs LoadingDep; answers which copy of LoadingDep ran;
 * <li>{@code subscribers}: how many handlers the AssemblyResolve event holds (through the
 * current assembly, a LoadingUser).
 * <li>{@code loaded:NAME}: whether an assembly of that simple name is loaded (likewise);
 * <li>{@code dynamic}: defines a dynamic assembly (through the current assembly, a LoadingUser);
 * <li>{@code dynamicClass}: defines a dynamic assembly with the class Generated.Made (likewise);
 * <li>{@code memory:PATH}: loads the file's bytes as an assembly without a file (likewise).
 * </ul>
 */
public final class LoadingSteps {
    private static final String MARK = "step| ";

    /** What one step gave: a value, or the NetException it raised. */
    public record Outcome(boolean ok, String value, String netType, String message) {
        @Override
        public String toString() {
            return ok ? "ok " + value : "fail " + netType + ": " + message;
        }
    }

    private LoadingSteps() {}

    /** Runs the steps in a fresh JVM; the child must finish normally. */
    public static List<Outcome> run(String... steps) {
        return outcomes(FreshJvm.run(LoadingSteps.class, steps), steps.length);
    }

    /** As run, with the child's working directory (the runtime's application base) given. */
    public static List<Outcome> runIn(Path directory, String... steps) {
        return outcomes(FreshJvm.runIn(directory, LoadingSteps.class, steps), steps.length);
    }

    /** The outcomes that a child JVM reported with {@link #ok} or {@link #report}; there must be count of them. */
    public static List<Outcome> outcomes(FreshJvm.Result r, int count) {
        assertEquals(0, r.exitCode, () -> r.toString());
        List<Outcome> outcomes = new ArrayList<>();
        for (String line : r.lines()) {
            // -Xcheck:jni's own warnings go to standard output in pieces, so a
            // step's line may follow part of one.
            int at = line.indexOf(MARK);
            if (at < 0) continue;
            String[] f = line.substring(at + MARK.length()).split("\t", -1);
            outcomes.add(f[0].equals("ok") ? new Outcome(true, unescape(f[1]), null, null)
                    : new Outcome(false, null, f[1], unescape(f[2])));
        }
        assertEquals(count, outcomes.size(), () -> count + " outcomes expected:\n" + r);
        return outcomes;
    }

    public static void main(String[] steps) {
        org.orvane.net.Object current = null;
        for (String step : steps) {
            int colon = step.indexOf(':');
            String op = colon < 0 ? step : step.substring(0, colon);
            String operand = colon < 0 ? "" : step.substring(colon + 1);
            try {
                switch (op) {
                    case "load" -> {
                        current = Bridge.wrap(org.orvane.net.Object.loadAssmbly(operand));
                        ok("loaded");
                    }
                    case "byname" -> {
                        long h = org.orvane.net.Object.loadAssmblyByName(operand);
                        ok(Bridge.wrap(h).invokeForString("get_FullName"));
                    }
                    case "current" -> {
                        current = Bridge.wrap(org.orvane.net.Object.loadAssmblyByName(operand));
                        ok("loaded");
                    }
                    case "create" -> {
                        String[] parts = operand.split("\\|", 2);
                        int h = Bridge.BRIDGE.createInstanceLibName(parts[0], parts[1]);
                        ok(Bridge.netTypeOf(Integer.toUnsignedLong(h)));
                    }
                    case "type" -> {
                        long h = current.accessNativeProperty("FullName", operand);
                        ok(Bridge.text(h));
                    }
                    case "use" -> {
                        long user = Bridge.BRIDGE.createInstanceLib("LoadingUser.User", current, new Object[0],
                                new String[0]);
                        ok(Bridge.wrap(user).invokeForString("DepOrigin"));
                    }
                    case "subscribers" -> ok(subscribers(current));
                    case "loaded" -> ok(staticCall(current, "LoadingUser.Inspect", "IsLoaded", new Object[] {operand},
                            new String[] {"java.lang.String"}));
                    case "dynamic" -> ok(staticCall(current, "LoadingUser.Fileless", "DefineDynamic", new Object[0],
                            new String[0]));
                    case "dynamicClass" -> ok(staticCall(current, "LoadingUser.Fileless", "DefineDynamicClass",
                            new Object[0], new String[0]));
                    case "memory" -> ok(staticCall(current, "LoadingUser.Fileless", "LoadFromMemory",
                            new Object[] {operand}, new String[] {"java.lang.String"}));
                    default -> throw new IllegalArgumentException("unknown step " + step);
                }
            } catch (NetException e) {
                report(e);
            }
        }
    }

    /** The number of AssemblyResolve handlers, asked through a loaded LoadingUser. */
    static String subscribers(org.orvane.net.Object loadingUser) {
        org.orvane.net.Object holder = Bridge.holder();
        org.orvane.net.Object.invokeStaticGenericNative(loadingUser, "LoadingUser.Inspect", "ResolveSubscribers",
                new Object[0], new String[0], holder);
        return Bridge.holderValue(holder);
    }

    /** Calls a static method of a LoadingUser class and answers its result's text. */
    static String staticCall(org.orvane.net.Object loadingUser, String cls, String method, Object[] args,
            String[] types) {
        org.orvane.net.Object holder = Bridge.holder();
        org.orvane.net.Object.invokeStaticGenericNative(loadingUser, cls, method, args, types, holder);
        return Bridge.holderValue(holder);
    }

    /** Reports a value as one outcome line. */
    static void ok(String value) {
        System.out.println(MARK + "ok\t" + escape(value));
    }

    /** Reports a failure as one outcome line. */
    static void report(NetException e) {
        System.out.println(MARK + "fail\t" + e.getNetType() + "\t" + escape(e.getMessage()));
    }

    // Keeps each outcome on one line: backslash, tab and line ends are escaped.
    static String escape(String s) {
        return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n");
    }

    static String unescape(String s) {
        StringBuilder b = new StringBuilder(s.length());
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c != '\\' || i + 1 == s.length()) {
                b.append(c);
                continue;
            }
            char n = s.charAt(++i);
            b.append(n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n);
        }
        return b.toString();
    }
}
