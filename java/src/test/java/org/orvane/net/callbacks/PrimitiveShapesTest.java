package org.orvane.net.callbacks;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.function.BiFunction;
import java.util.function.DoubleBinaryOperator;
import java.util.function.DoubleUnaryOperator;
import java.util.function.Function;
import java.util.function.IntBinaryOperator;
import java.util.function.IntPredicate;
import java.util.function.IntUnaryOperator;
import java.util.function.LongBinaryOperator;
import java.util.function.LongUnaryOperator;
import java.util.function.Predicate;
import java.util.function.Supplier;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;
import org.orvane.net.api.NetSubscription;
import org.orvane.net.api.NetType;

/**
 * Delegates whose Invoke takes and returns primitives only: a Java object of
 * the matching interface is called with its primitives as they are, any other
 * object the general way; both give the same values, failures and lifetimes.
 */
class PrimitiveShapesTest {
    private static final NetType S = CallbackFixture.type("Shapes");

    /** A library's own delegate type of a primitive shape, through a Java interface of its own. */
    @FunctionalInterface
    interface Twice {
        int twice(int x);
    }

    /** One case: the fixture's method, the Java object, the arguments after it, the expected result. */
    private record Case(String method, Object callback, Object[] args, Object expected) {}

    private static Case of(String method, Object callback, Object expected, Object... args) {
        return new Case(method, callback, args, expected);
    }

    @Test
    void eachShapeWithItsOwnInterfaceAndWithAnother() {
        List<Case> cases = List.of(
                // The shape's own interface, at the edges of each type.
                of("IntUnary", (IntUnaryOperator) x -> x - 1, Integer.MAX_VALUE, Integer.MIN_VALUE),
                of("IntUnary", (IntUnaryOperator) x -> -x, -7, 7),
                of("IntBinary", (IntBinaryOperator) (a, b) -> a * b, -6, 2, -3),
                of("LongUnary", (LongUnaryOperator) x -> x + 1, Long.MIN_VALUE, Long.MAX_VALUE),
                of("LongBinary", (LongBinaryOperator) (a, b) -> a - b, 1L << 40, (1L << 40) + 5, 5L),
                of("DoubleUnary", (DoubleUnaryOperator) x -> x, Double.NaN, Double.NaN),
                of("DoubleUnary", (DoubleUnaryOperator) x -> -x, -0.0, 0.0),
                of("DoubleBinary", (DoubleBinaryOperator) (a, b) -> a / b, Double.NEGATIVE_INFINITY, -1.0, 0.0),
                of("IntPredicate", (IntPredicate) x -> x > 0, true, 1),
                of("IntPredicate", (IntPredicate) x -> x > 0, false, 0),
                of("Own", (Twice) x -> 2 * x, 42, 21),
                of("Own", (IntUnaryOperator) x -> 2 * x, 42, 21),
                // Other interfaces for the same delegate types: the general way, converting as it does.
                of("IntUnary", (Function<Integer, Integer>) x -> x - 1, Integer.MAX_VALUE, Integer.MIN_VALUE),
                of("IntUnary", (LongUnaryOperator) x -> x * 3, 21, 7),
                of("IntBinary", (BiFunction<Integer, Integer, Integer>) (a, b) -> a * b, -6, 2, -3),
                of("LongUnary", (Function<Long, Long>) x -> x + 1, Long.MIN_VALUE, Long.MAX_VALUE),
                of("DoubleUnary", (Function<Double, Double>) x -> -x, -0.0, 0.0),
                of("IntPredicate", (Predicate<Integer>) x -> x > 0, true, 1));
        for (Case c : cases) {
            Object[] args = new Object[c.args().length + 1];
            args[0] = c.callback();
            System.arraycopy(c.args(), 0, args, 1, c.args().length);
            Class<?> type = c.expected().getClass();
            Object got = S.call(type, c.method(), args);
            String what = c.method() + " of " + c.callback().getClass().getInterfaces()[0].getSimpleName();
            if (type == Double.class) {
                // Bit for bit: NaN and the sign of zero kept.
                assertEquals(Double.doubleToRawLongBits((Double) c.expected()), Double.doubleToRawLongBits((Double) got),
                        what);
            } else {
                assertEquals(c.expected(), got, what);
            }
        }
    }

    @Test
    void aRunnableAsAnActionRunsOnceEitherWay() {
        int[] runs = {0};
        assertEquals(1, S.call(int.class, "Run", (Runnable) () -> runs[0]++));
        assertEquals(1, runs[0]);
        // A Supplier is no Runnable: called the general way, its result dropped for the Action.
        assertEquals(1, S.call(int.class, "Run", (Supplier<Integer>) () -> ++runs[0]));
        assertEquals(2, runs[0]);
    }

    @Test
    void resultsThatDoNotFitAreRefusedTheGeneralWay() {
        NetException e = assertThrows(NetException.class,
                () -> S.call(int.class, "IntUnary", (Function<Integer, Long>) x -> 1L << 40, 1));
        assertEquals("System.InvalidCastException", e.getNetType(), e::getMessage);
    }

    @Test
    void javaExceptionsCarryClassMessageAndTheCallbacksOwnStack() {
        // The stack ends where the callback was entered: no frames of the Java caller of .NET.
        for (Object f : new Object[] {
                (IntUnaryOperator) x -> {
                    throw new IllegalStateException("typed " + x);
                },
                (Function<Integer, Integer>) x -> {
                    throw new IllegalStateException("typed " + x);
                }}) {
            String[] lines = S.call(String.class, "Failure", f).split("\n");
            String what = f.getClass().getInterfaces()[0].getSimpleName();
            assertEquals("Bexil.Runtime.JavaException", lines[0], what);
            assertEquals("java.lang.IllegalStateException", lines[1], what);
            assertEquals("typed 1", lines[2], what);
            assertTrue(lines.length > 3 && lines[3].contains("lambda$"), what + ": " + String.join("|", lines));
            for (String line : lines) {
                assertFalse(line.contains("org.junit") || line.contains("NetType.call"), what + ": " + line);
            }
        }
    }

    @Test
    void aKeptCopyOfAClosedHandlerFailsClearly() {
        List<String> seen = new ArrayList<>();
        NetSubscription s = S.subscribe("Pinged", (Runnable) () -> seen.add("ping"));
        try {
            S.call(Void.class, "Ping");
            S.call(Void.class, "CopyPinged");
        } finally {
            s.close();
        }
        S.call(Void.class, "Ping");
        assertEquals(List.of("ping"), seen);
        NetException e = assertThrows(NetException.class, () -> S.call(Void.class, "CallCopy"));
        assertEquals("System.ObjectDisposedException", e.getNetType(), e::getMessage);
        S.call(Void.class, "DropCopy");
    }
}
