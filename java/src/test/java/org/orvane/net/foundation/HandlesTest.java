package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.testing.Bridge.BRIDGE;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;
import org.orvane.net.NetException;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.FreshJvm;
import org.orvane.net.testing.RuntimeText;

class HandlesTest {
    @Test
    void equalTextsGetDistinctHandlesThatFitIn32Bits() {
        long a = BRIDGE.nativeString("same");
        long b = BRIDGE.nativeString("same");
        try {
            assertNotEquals(0, a);
            assertNotEquals(0, b);
            assertNotEquals(a, b);
            for (long h : new long[] {a, b}) {
                // The low 32 bits, widened as unsigned, name the object again.
                assertEquals(h, Integer.toUnsignedLong((int) h));
                assertEquals("same", Bridge.wrapInt((int) h).invokeForString("Clone"));
            }
        } finally {
            Bridge.release(a, b);
        }
    }

    @Test
    void deletingZeroDoesNothing() {
        BRIDGE.deleteHelper(0);
        BRIDGE.deleteHelper(0);
    }

    @Test
    void aZeroHandleResolvesToTheNullReferenceErrorObject() {
        // The resolved value is the error object itself, so its members answer.
        org.orvane.net.Object zero = Bridge.wrap(0);
        String message = zero.invokeForString("get_Message");
        assertEquals(RuntimeText.nullReference(), message);
        org.orvane.net.Object holder = Bridge.holder();
        zero.invokeGenericNative("GetType", new Object[0], new String[0], holder);
        assertEquals("System.NullReferenceException", Bridge.holderValue(holder));
        Bridge.release(holder.plongObj);
    }

    @Test
    void aReleasedHandleIsRefusedWithoutACrash() {
        long h = BRIDGE.nativeString("gone");
        BRIDGE.deleteHelper(h);
        NetException use = assertThrows(NetException.class, () -> Bridge.wrap(h).invokeForString("Clone"));
        assertEquals("System.ObjectDisposedException", use.getNetType());
        assertTrue(use.getMessage().contains(Long.toHexString(h)), use.getMessage());
        NetException again = assertThrows(NetException.class, () -> BRIDGE.deleteHelper(h));
        assertEquals("System.ObjectDisposedException", again.getNetType());
        assertEquals(use.getMessage(), again.getMessage());
    }

    @Test
    void aReleaseMayBeTheFirstCallOfTheProcess() {
        FreshJvm.Result r = FreshJvm.runWithin(120, ReleaseFirstMain.class);
        assertEquals(0, r.exitCode, r::toString);
        List<String> refused = r.marked("<<refused>>");
        assertEquals(1, refused.size(), r::toString);
        assertTrue(refused.get(0).startsWith("System.ObjectDisposedException|"), r::toString);
        assertTrue(refused.get(0).contains("handle 0x12345678 is not a live bexil handle"), r::toString);
        assertEquals(List.of("after"), r.marked("<<call>>"), r::toString);
    }

    @Test
    void threadsThatNeverCalledTheBridgeReleaseWhileCollectionsRun() throws Exception {
        org.orvane.net.Object corlib = Bridge.wrap(org.orvane.net.Object.loadAssmblyByName("mscorlib"));
        org.orvane.net.Object foundation = Bridge.loadFixture("Foundation");
        int threads = 4;
        int n = 4000;
        long[] held = new long[n];
        long[] weak = new long[n];
        for (int i = 0; i < n; i++) {
            held[i] = BRIDGE.nativeString("released elsewhere " + i);
            weak[i] = BRIDGE.createInstanceLib("System.WeakReference", corlib, new Object[] {Bridge.wrap(held[i])},
                    new String[] {"org.orvane.net.Object"});
        }
        AtomicBoolean releasing = new AtomicBoolean(true);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        // Collections that move objects while the releases clear their roots.
        Thread collector = new Thread(() -> {
            try {
                while (releasing.get()) {
                    for (int i = 0; i < 200; i++) BRIDGE.deleteHelper(BRIDGE.nativeString("garbage " + i));
                    Bridge.release(org.orvane.net.Object.invokeStaticNative(foundation, "Foundation.Gc", "Collect",
                            new Object[0], new String[0]));
                }
            } catch (Throwable e) {
                failure.compareAndSet(null, e);
            }
        });
        collector.start();
        List<Thread> releasers = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int first = t;
            releasers.add(new Thread(() -> {
                try {
                    for (int i = first; i < n; i += threads) BRIDGE.deleteHelper(held[i]);
                    // The thread's first call after its releases.
                    long h = BRIDGE.nativeString("then a call");
                    assertEquals("then a call", Bridge.text(h));
                    BRIDGE.deleteHelper(h);
                } catch (Throwable e) {
                    failure.compareAndSet(null, e);
                }
            }));
        }
        for (Thread t : releasers) t.start();
        for (Thread t : releasers) t.join(60_000);
        releasing.set(false);
        collector.join(60_000);
        if (failure.get() != null) throw new AssertionError(failure.get());
        for (long h : held) {
            assertEquals("System.ObjectDisposedException",
                    assertThrows(NetException.class, () -> BRIDGE.deleteHelper(h)).getNetType());
        }
        for (int round = 0; round < 2; round++) {
            Bridge.release(org.orvane.net.Object.invokeStaticNative(foundation, "Foundation.Gc", "CollectAndFinalize",
                    new Object[0], new String[0]));
        }
        org.orvane.net.Object holder = Bridge.holder();
        int alive = 0;
        for (long w : weak) {
            Bridge.wrap(w).accessGenericNativeProperty("IsAlive", holder);
            if (Bridge.holderValue(holder).equals("True")) alive++;
        }
        // Stray words on scanned stacks may keep a few.
        assertTrue(alive <= n / 10, alive + " of " + n + " released objects still alive");
        Bridge.release(holder.plongObj);
        Bridge.release(weak);
        Bridge.release(foundation.plongObj, corlib.plongObj);
    }

    @Test
    void aReleasedNumberIsNotIssuedAgainForAMillionReleases() {
        long stale = BRIDGE.nativeString("first owner");
        BRIDGE.deleteHelper(stale);
        for (int i = 0; i < (1 << 20); i++) {
            long h = BRIDGE.nativeString("later");
            if (h == stale) throw new AssertionError("number issued again after " + i + " later releases");
            if (i % 65536 == 0) {
                // Neither a use nor a second release through the stale number reaches a new owner.
                assertEquals("System.ObjectDisposedException",
                        assertThrows(NetException.class, () -> Bridge.text(stale)).getNetType());
                assertEquals("System.ObjectDisposedException",
                        assertThrows(NetException.class, () -> BRIDGE.deleteHelper(stale)).getNetType());
                assertEquals("later", Bridge.text(h));
            }
            BRIDGE.deleteHelper(h);
        }
    }

    @ParameterizedTest
    @ValueSource(longs = {1, -1, 0x12345678L, 0x7fffffff_ffffffffL, Long.MIN_VALUE})
    void madeUpNumbersAreRefused(long number) {
        NetException use = assertThrows(NetException.class, () -> Bridge.wrap(number).invokeForString("Clone"));
        assertEquals("System.ObjectDisposedException", use.getNetType());
        NetException delete = assertThrows(NetException.class, () -> BRIDGE.deleteHelper(number));
        assertEquals("System.ObjectDisposedException", delete.getNetType());
        assertEquals(use.getMessage(), delete.getMessage());
    }

    @Test
    void aMisalignedNumberInsideTheArenaIsRefused() {
        long h = BRIDGE.nativeString("x");
        try {
            for (long off : new long[] {1, 4, 8}) {
                NetException e = assertThrows(NetException.class, () -> Bridge.wrap(h + off).invokeForString("Clone"));
                assertEquals("System.ObjectDisposedException", e.getNetType());
            }
            assertEquals("x", Bridge.text(h));
        } finally {
            Bridge.release(h);
        }
    }

    @Test
    void aWrapperOfNullHasANonZeroHandleWhoseObjectIsNull() {
        // A method that returns null gives a live handle holding null.
        org.orvane.net.Object assembly = Bridge.loadFixture("Foundation");
        long thrower = BRIDGE.createInstanceLib("Foundation.Thrower", assembly, new Object[0], new String[0]);
        long nothing = Bridge.wrap(thrower).invokeNative("Nothing", new Object[0], new String[0]);
        Bridge.release(thrower, assembly.plongObj);
        assertNotEquals(0, nothing);
        NetException e = assertThrows(NetException.class, () -> Bridge.wrap(nothing).invokeForString("Clone"));
        assertEquals("System.InvalidOperationException", e.getNetType());
        assertTrue(e.getMessage().startsWith("Failure during call: Clone error: System.NullReferenceException"),
                e.getMessage());
        Bridge.release(nothing);
    }

    @Test
    void heldObjectsSurviveManagedCollectionsThatMoveThem() {
        org.orvane.net.Object corlib = Bridge.wrap(org.orvane.net.Object.loadAssmblyByName("mscorlib"));
        long[] handles = new long[5000];
        for (int i = 0; i < handles.length; i++) handles[i] = BRIDGE.nativeString("object " + i);
        for (int round = 0; round < 3; round++) {
            // Garbage between the held strings, then full collections that compact the heap.
            for (int i = 0; i < 20_000; i++) BRIDGE.deleteHelper(BRIDGE.nativeString("garbage " + i));
            Bridge.release(org.orvane.net.Object.invokeStaticNative(corlib, "System.GC", "Collect",
                    new Object[0], new String[0]));
        }
        for (int i = 0; i < handles.length; i++) assertEquals("object " + i, Bridge.text(handles[i]));
        Bridge.release(handles);
        Bridge.release(corlib.plongObj);
    }

    @Test
    void releasedObjectsBecomeCollectableWhileHeldOnesStay() {
        org.orvane.net.Object corlib = Bridge.wrap(org.orvane.net.Object.loadAssmblyByName("mscorlib"));
        int n = 200;
        long[] held = new long[n];
        long[] weak = new long[n];
        for (int i = 0; i < n; i++) {
            held[i] = BRIDGE.nativeString("watched " + i);
            weak[i] = BRIDGE.createInstanceLib("System.WeakReference", corlib, new Object[] {Bridge.wrap(held[i])},
                    new String[] {"org.orvane.net.Object"});
        }
        Runnable collect = () -> {
            for (int round = 0; round < 2; round++) {
                Bridge.release(org.orvane.net.Object.invokeStaticNative(corlib, "System.GC", "Collect",
                        new Object[0], new String[0]));
                Bridge.release(org.orvane.net.Object.invokeStaticNative(corlib, "System.GC",
                        "WaitForPendingFinalizers", new Object[0], new String[0]));
            }
        };
        java.util.function.IntSupplier alive = () -> {
            org.orvane.net.Object holder = Bridge.holder();
            int count = 0;
            for (long w : weak) {
                Bridge.wrap(w).accessGenericNativeProperty("IsAlive", holder);
                if (Bridge.holderValue(holder).equals("True")) count++;
            }
            Bridge.release(holder.plongObj);
            return count;
        };
        collect.run();
        assertEquals(n, alive.getAsInt());
        Bridge.release(held);
        collect.run();
        // The collector scans native stacks conservatively, so a stray word may keep one or two.
        int left = alive.getAsInt();
        assertTrue(left <= n / 10, left + " of " + n + " released objects still alive");
        Bridge.release(weak);
        Bridge.release(corlib.plongObj);
    }

    @Test
    void churnDoesNotExhaustHandles() {
        for (int i = 0; i < 200_000; i++) BRIDGE.deleteHelper(BRIDGE.nativeString("churn"));
        long h = BRIDGE.nativeString("after churn");
        assertEquals("after churn", Bridge.text(h));
        Bridge.release(h);
    }
}
