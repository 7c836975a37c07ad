package org.orvane.net.foundation;

import java.lang.invoke.MethodHandles;
import java.lang.invoke.VarHandle;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.LongAdder;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.Watchdog;

/**
 * Calls that read argument arrays while other threads keep setting one
 * element to null and back. Every answer is judged: the right result, or the
 * NullPointerException naming that element. Prints one line per kind of
 * answer, "answer| KIND<tab>COUNT"; exits 1 after the first wrong answer.
 * Argument: how long to run, in milliseconds.
 */
public final class ElementFlipper {
    private static final VarHandle OBJECTS = MethodHandles.arrayElementVarHandle(Object[].class);
    private static final VarHandle STRINGS = MethodHandles.arrayElementVarHandle(String[].class);
    private static final String INT = "java.lang.Integer";

    interface Call {
        /** Makes one call and names its answer; throws AssertionError for a wrong one. */
        String run();
    }

    public static void main(String[] args) throws Exception {
        long millis = Long.parseLong(args[0]);
        Watchdog.start(millis + 120_000);
        org.orvane.net.Object assembly = Bridge.loadFixture("Invocation");
        org.orvane.net.Object shapes = Bridge.wrap(
                Bridge.BRIDGE.createInstanceLib("Invocation.Shapes", assembly, new Object[0], new String[0]));
        org.orvane.net.Object piece = Bridge.wrap(Bridge.BRIDGE.nativeString("piece"));

        Object[] values = {"2", "40"};
        String[] types = {INT, INT};
        Object[] wrappers = {piece};
        AtomicBoolean stop = new AtomicBoolean();
        List<Thread> flippers = List.of(
                new Thread(() -> {
                    while (!stop.get()) {
                        OBJECTS.setOpaque(values, 1, (Object) null);
                        OBJECTS.setOpaque(values, 1, (Object) "40");
                    }
                }),
                new Thread(() -> {
                    while (!stop.get()) {
                        STRINGS.setOpaque(types, 1, (String) null);
                        STRINGS.setOpaque(types, 1, INT);
                    }
                }),
                new Thread(() -> {
                    while (!stop.get()) {
                        OBJECTS.setOpaque(wrappers, 0, (Object) null);
                        OBJECTS.setOpaque(wrappers, 0, (Object) piece);
                    }
                }));

        List<Call> calls = List.of(
                () -> {
                    // Both arrays, read for the method's lookup and for the arguments.
                    org.orvane.net.Object holder = Bridge.holder();
                    try {
                        shapes.invokeGenericNative("Add", values, types, holder);
                        return expect("Add", "42", Bridge.holderValue(holder));
                    } catch (NullPointerException e) {
                        return refused("Add", e, "jParams[1]", "names[1]");
                    } finally {
                        Bridge.release(holder.plongObj);
                    }
                },
                () -> {
                    // An array of wrappers.
                    try {
                        int sb = Bridge.BRIDGE.createInstanceLibNameArgs("mscorlib", "System.Text.StringBuilder",
                                wrappers);
                        org.orvane.net.Object made = Bridge.wrapInt(sb);
                        org.orvane.net.Object holder = Bridge.holder();
                        made.accessGenericNativeProperty("Length", holder);
                        String length = Bridge.holderValue(holder);
                        Bridge.release(holder.plongObj, made.plongObj);
                        return expect("StringBuilder", "5", length);
                    } catch (NullPointerException e) {
                        return refused("StringBuilder", e, "jarr[0]");
                    }
                });

        Map<String, LongAdder> answers = new ConcurrentHashMap<>();
        List<Throwable> wrong = new ArrayList<>();
        long end = System.nanoTime() + millis * 1_000_000L;
        List<Thread> callers = new ArrayList<>();
        for (int t = 0; t < 4; t++) {
            Call call = calls.get(t % calls.size());
            callers.add(new Thread(() -> {
                try {
                    while (System.nanoTime() < end)
                        answers.computeIfAbsent(call.run(), k -> new LongAdder()).increment();
                } catch (Throwable e) {
                    synchronized (wrong) {
                        wrong.add(e);
                    }
                }
            }));
        }
        for (Thread t : flippers) t.start();
        for (Thread t : callers) t.start();
        for (Thread t : callers) t.join();
        stop.set(true);
        for (Thread t : flippers) t.join();
        answers.forEach((k, v) -> System.out.println("answer| " + k + "\t" + v.sum()));
        if (!wrong.isEmpty()) {
            wrong.get(0).printStackTrace();
            System.exit(1);
        }
        Bridge.release(piece.plongObj, shapes.plongObj, assembly.plongObj);
    }

    static String expect(String call, String expected, String actual) {
        if (!expected.equals(actual)) throw new AssertionError(call + " answered " + actual);
        return call + " ok";
    }

    static String refused(String call, NullPointerException e, String... elements) {
        for (String element : elements) {
            if ((element + " must not be null").equals(e.getMessage())) return call + " refused " + element;
        }
        throw new AssertionError(call + " refused with " + e, e);
    }
}
