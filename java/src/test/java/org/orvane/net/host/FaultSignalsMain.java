package org.orvane.net.host;

import java.io.RandomAccessFile;
import java.lang.reflect.Field;
import java.nio.MappedByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;

/**
 * Raises one fault signal that the JVM owns, on a thread that has called
 * .NET ("called") or on one that never has ("fresh"), after the runtime has
 * started on the main thread: args are the fault and the thread.
 *
 * <ul>
 *   <li>divzero: Java integer divisions by zero (SIGFPE), each an ArithmeticException;</li>
 *   <li>sigbus: reads of a mapped file after it was truncated (SIGBUS), each an InternalError;</li>
 *   <li>npe: implicit null checks (SIGSEGV), each a NullPointerException;</li>
 *   <li>managed-npe, managed-divzero: .NET null dereferences (SIGSEGV) and integer divisions by
 *       zero (SIGFPE) in managed code, each a NetException;</li>
 *   <li>crash: a write through Unsafe to address 8 (SIGSEGV), which the JVM reports as its crash;</li>
 *   <li>native-segv, native-ill: a write to address 8 and an illegal instruction in a JNI library,
 *       crashes too;</li>
 *   <li>raise-BUS, raise-FPE: the signal raised on the thread itself, a crash too.</li>
 * </ul>
 *
 * Prints "<<caught>>fault thread n" after the recoverable faults and calls
 * .NET once more; a crash never returns.
 */
public final class FaultSignalsMain {
    static final int REPEATS = 200;

    static volatile int zero;
    static volatile Object none;

    public static void main(String[] args) throws Exception {
        String fault = args[0];
        boolean called = args[1].equals("called");
        Faults.checkedRoundTrip("start"); // the runtime runs and has put in its handlers
        Throwable[] failure = new Throwable[1];
        String[] result = new String[1];
        Thread t = new Thread(() -> {
            try {
                if (called) Faults.checkedRoundTrip("before");
                result[0] = fault(fault);
                Faults.checkedRoundTrip("after");
            } catch (Throwable e) {
                failure[0] = e;
            }
        }, "faulting");
        t.start();
        t.join();
        if (failure[0] != null) throw new AssertionError("the faulting thread failed", failure[0]);
        Faults.checkedRoundTrip("end");
        System.out.println("<<caught>>" + fault + " " + args[1] + " " + result[0]);
    }

    static String fault(String fault) throws Exception {
        switch (fault) {
            case "divzero":
                return Integer.toString(divisionsByZero());
            case "npe":
                return Integer.toString(nullPointers());
            case "sigbus":
                return Integer.toString(truncatedMappingReads());
            case "managed-npe":
            case "managed-divzero":
                return Integer.toString(managedFaults(fault.equals("managed-npe")));
            case "native-segv":
                NativeFaults.writeToAddress8();
                return "no crash";
            case "native-ill":
                NativeFaults.illegalInstruction();
                return "no crash";
            case "crash":
                // Through reflection: javac warns of sun.misc's classes by name.
                Class<?> unsafe = Class.forName("sun.misc.Unsafe");
                Field the = unsafe.getDeclaredField("theUnsafe");
                the.setAccessible(true);
                unsafe.getMethod("putLong", long.class, long.class).invoke(the.get(null), 8L, 42L);
                return "no crash";
            default:
                if (fault.equals("raise-BUS") || fault.equals("raise-FPE")) {
                    NativeFaults.raise(fault.equals("raise-BUS") ? 7 : 8);
                    return "no crash";
                }
                throw new IllegalArgumentException(fault);
        }
    }

    static int divisionsByZero() {
        int caught = 0;
        for (int i = 0; i < REPEATS; i++) {
            try {
                int x = i / zero;
                throw new AssertionError("no ArithmeticException: " + x);
            } catch (ArithmeticException expected) {
                caught++;
            }
        }
        return caught;
    }

    static int managedFaults(boolean nullReference) {
        org.orvane.net.Object thrower = Bridge.wrap(Bridge.BRIDGE.createInstanceLib("Foundation.Thrower",
                Bridge.loadFixture("Foundation"), new Object[0], new String[0]));
        String expected = nullReference ? "System.NullReferenceException" : "System.DivideByZeroException";
        int caught = 0;
        for (int i = 0; i < REPEATS / 10; i++) {
            try {
                if (nullReference) {
                    thrower.invokeNative("ThrowNull", new Object[0], new String[0]);
                } else {
                    thrower.invokeNative("Divide", new Object[] {"1", "0"},
                            new String[] {"java.lang.Integer", "java.lang.Integer"});
                }
                throw new AssertionError("no " + expected);
            } catch (NetException e) {
                if (!e.getMessage().contains(expected)) throw e;
                caught++;
            }
        }
        return caught;
    }

    static int nullPointers() {
        int caught = 0;
        for (int i = 0; i < REPEATS; i++) {
            try {
                int h = none.hashCode();
                throw new AssertionError("no NullPointerException: " + h);
            } catch (NullPointerException expected) {
                caught++;
            }
        }
        return caught;
    }

    static int truncatedMappingReads() throws Exception {
        Path file = Files.createTempFile("bexil-sigbus", ".bin");
        try (RandomAccessFile raf = new RandomAccessFile(file.toFile(), "rw")) {
            raf.setLength(1 << 20);
            MappedByteBuffer map = raf.getChannel().map(FileChannel.MapMode.READ_WRITE, 0, 1 << 20);
            raf.setLength(0);
            int caught = 0;
            for (int i = 0; i < REPEATS; i++) {
                try {
                    byte b = map.get((i * 4096) % (1 << 20));
                    throw new AssertionError("no InternalError: " + b);
                } catch (InternalError expected) {
                    caught++;
                }
            }
            return caught;
        } finally {
            Files.deleteIfExists(file);
        }
    }
}
