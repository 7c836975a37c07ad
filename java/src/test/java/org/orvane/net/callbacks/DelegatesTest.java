package org.orvane.net.callbacks;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.math.BigDecimal;
import java.time.Instant;
import java.util.ArrayList;
import java.util.Date;
import java.util.List;
import java.util.function.BiFunction;
import java.util.function.Consumer;
import java.util.function.Function;
import java.util.function.IntUnaryOperator;
import java.util.function.LongUnaryOperator;
import java.util.function.Predicate;
import java.util.function.Supplier;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;

/** Java lambdas and functional objects as .NET delegates of the parameter's type, and Java exceptions both ways. */
class DelegatesTest {
    /** A library's own delegate type, implemented by a Java interface of the same shape. */
    interface Repeat {
        String repeat(String text, int times);
    }

    private static final NetType D = CallbackFixture.delegates();

    @Test
    void delegatesOfEachShape() {
        assertEquals(42, D.call(int.class, "Apply", (IntUnaryOperator) x -> x * 2, 21));
        assertEquals(1L << 40, D.call(long.class, "ApplyLong", (LongUnaryOperator) x -> x << 20, 1L << 20));
        assertEquals("a-b", D.call(String.class, "Join", (BiFunction<String, String, String>) (a, b) -> a + "-" + b,
                "a", "b"));
        List<String> seen = new ArrayList<>();
        D.call(Void.class, "Run", (Runnable) () -> seen.add("ran"));
        D.call(Void.class, "Give", (Consumer<String>) seen::add, "given");
        assertEquals(List.of("ran", "given"), seen);
        assertEquals(3, D.call(int.class, "CountIf", (Predicate<Integer>) v -> v % 2 == 0, new int[] {1, 2, 4, 6, 7}));
        assertEquals("c,bb,aaa", D.call(String.class, "Sort",
                (java.util.Comparator<String>) (a, b) -> Integer.compare(a.length(), b.length()),
                new String[] {"aaa", "c", "bb"}));
        assertEquals("xyxyxy", D.call(String.class, "Format", (Repeat) String::repeat, "xy", 3));
        // An int result where .NET asks for double: widened, as the value stays.
        assertEquals(7.0, D.call(double.class, "Half", (Function<Integer, Integer>) x -> x / 2, 14));
    }

    @Test
    void argumentsAndResultsConvertAsTheApiConverts() {
        assertEquals("true|x|2.5|" + Instant.parse("2024-05-06T07:08:09Z") + "|12.34",
                D.call(String.class, "Values", new Values5()));
        // An object without a Java value arrives held, owned by the callback.
        NetObject[] got = new NetObject[1];
        try (NetObject list = org.orvane.net.api.NetAssembly.coreLibrary()
                .type("System.Collections.ArrayList").newInstance()) {
            assertEquals("System.Collections.ArrayList", D.call(String.class, "Pass",
                    (Function<NetObject, String>) o -> {
                        got[0] = o;
                        return o.typeName();
                    }, list));
        }
        got[0].close();
        String[][] results = {{"System.Int32:5"}, {"System.String:text"}, {"null"}, {"System.Decimal:1.5"},
            {"System.Int64:9"}};
        Object[] values = {5, "text", null, new BigDecimal("1.5"), 9L};
        for (int i = 0; i < values.length; i++) {
            Object v = values[i];
            assertEquals(results[i][0], D.call(String.class, "Kind", (Supplier<Object>) () -> v));
        }
        try (NetObject back = D.call("Back", (Supplier<Object>) () -> new Date(0))) {
            assertEquals("System.DateTime", back.typeName());
        }
    }

    /** Five arguments of five kinds, through a Java interface of one's own. */
    @FunctionalInterface
    interface Five<A, B, C, D, E, R> {
        R apply(A a, B b, C c, D d, E e);
    }

    static final class Values5 implements Five<Boolean, Character, Double, Date, BigDecimal, String> {
        @Override
        public String apply(Boolean a, Character b, Double c, Date d, BigDecimal e) {
            return a + "|" + b + "|" + c + "|" + d.toInstant() + "|" + e;
        }
    }

    @Test
    void resultsThatDoNotFitAreRefusedInDotNet() {
        // A Long that does not fit Int32 (Func<int,int> through a Function).
        NetException big = assertThrows(NetException.class,
                () -> D.call(int.class, "Apply", (Function<Integer, Long>) x -> 1L << 40, 1));
        assertEquals("System.InvalidCastException", big.getNetType(), big::getMessage);
        NetException text = assertThrows(NetException.class,
                () -> D.call(int.class, "Apply", (Function<Integer, String>) x -> "no", 1));
        assertEquals("System.InvalidCastException", text.getNetType(), text::getMessage);
        NetException none = assertThrows(NetException.class,
                () -> D.call(int.class, "Apply", (Function<Integer, Integer>) x -> null, 1));
        assertTrue(none.getMessage().contains("null"), none::getMessage);
    }

    @Test
    void aLambdaOfTheWrongArityFindsNoMethod() {
        NetException e = assertThrows(NetException.class,
                () -> D.call(int.class, "Apply", (Supplier<Integer>) () -> 1, 2));
        assertEquals("System.MissingMethodException", e.getNetType(), e::getMessage);
        assertThrows(IllegalArgumentException.class, () -> D.call(int.class, "Apply", new ArrayList<>(), 2));
    }

    @Test
    void javaExceptionsReachDotNetWithClassMessageAndStack() {
        assertEquals("Bexil.Runtime.JavaException|java.lang.IllegalStateException|boom|stack",
                D.call(String.class, "Catch", (Runnable) () -> {
                    throw new IllegalStateException("boom");
                }));
        // A checked exception of the Java method's own.
        assertEquals("Bexil.Runtime.JavaException|java.io.IOException|disk|stack",
                D.call(String.class, "Catch", (Runnable) () -> sneak(new java.io.IOException("disk"))));
    }

    @Test
    void aJavaExceptionLeavingDotNetReachesTheJavaCallerAsItself() {
        IllegalStateException thrown = new IllegalStateException("mine");
        Runnable fails = () -> {
            throw thrown;
        };
        IllegalStateException same = assertThrows(IllegalStateException.class,
                () -> D.call(Void.class, "Through", fails, false));
        assertSame(thrown, same);
        // Wrapped by .NET: the typed NetException, with the original Java exception as its inner one's cause.
        NetException wrapped = assertThrows(NetException.class, () -> D.call(Void.class, "Through", fails, true));
        assertEquals("System.InvalidOperationException", wrapped.getNetType());
        NetException inner = (NetException) wrapped.getCause();
        assertEquals("Bexil.Runtime.JavaException", inner.getNetType());
        assertSame(thrown, inner.getCause());
        // A .NET exception in a nested call keeps its type when the callback lets it through.
        NetException nested = assertThrows(NetException.class, () -> D.call(Void.class, "Through",
                (Runnable) () -> D.call(int.class, "Apply", (IntUnaryOperator) x -> x, "not an int"), false));
        assertEquals("System.MissingMethodException", nested.getNetType());
    }

    @Test
    void reentrantAtDepthFifty() {
        IntUnaryOperator[] self = new IntUnaryOperator[1];
        self[0] = depth -> D.call(int.class, "Nest", self[0], depth - 1);
        assertEquals(50, D.call(int.class, "Nest", self[0], 50));
    }

    @Test
    void callbacksOnPoolTimerAndNewThreadsAndFromAFinalizer() {
        List<String> threads = java.util.Collections.synchronizedList(new ArrayList<>());
        IntUnaryOperator f = x -> {
            threads.add(Thread.currentThread().getName());
            assertTrue(Thread.currentThread().isDaemon());
            return x * 10;
        };
        assertEquals("10,20,30", D.call(String.class, "OnOtherThreads", f));
        assertEquals(3, threads.size());
        boolean[] finalized = new boolean[1];
        D.call(Void.class, "FinalizerCalls", (Runnable) () -> finalized[0] = true);
        assertTrue(finalized[0]);
    }

    @Test
    void javaFaultsInsideCallbacksStayJavas() {
        // NullPointerExceptions and divisions by zero are the JVM's own signals, caught by the JVM.
        IntUnaryOperator faults = x -> {
            int caught = 0;
            for (int i = 0; i < 100; i++) {
                try {
                    Object o = i >= 0 ? null : "";
                    o.hashCode();
                } catch (NullPointerException e) {
                    caught++;
                }
                try {
                    caught += x / (i - i);
                } catch (ArithmeticException e) {
                    caught++;
                }
            }
            return caught;
        };
        assertEquals(200, D.call(int.class, "Apply", faults, 1));
        assertEquals("200,200,200", D.call(String.class, "OnOtherThreads", faults));
    }

    @SuppressWarnings("unchecked")
    private static <E extends Throwable> void sneak(Throwable t) throws E {
        throw (E) t;
    }
}
