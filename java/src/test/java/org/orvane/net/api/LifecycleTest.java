package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.api.ApiFixture.assembly;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.function.Executable;
import org.orvane.net.NetException;

/** Handles are released by close, by try-with-resources and by the cleaner, exactly once and never under a call. */
class LifecycleTest {
    /** The natives refuse a released handle; a live one answers. */
    private static void assertReleased(long handle) {
        NetException e = assertThrows(NetException.class,
                () -> new org.orvane.net.Object(handle).invokeForString("ToString"));
        assertEquals("System.ObjectDisposedException", e.getNetType(), e::getMessage);
    }

    private static ExecutorService daemons(int n) {
        return Executors.newFixedThreadPool(n, r -> {
            Thread t = new Thread(r, "lifecycle-test");
            t.setDaemon(true);
            return t;
        });
    }

    @Test
    void tryWithResourcesReleasesTheHandleAndClosingTwiceIsHarmless() {
        NetAssembly api = assembly();
        long live = NetObject.liveCount();
        long handle;
        NetObject kept;
        try (NetObject account = api.newInstance("Api.Account")) {
            kept = account;
            handle = account.handle();
            assertEquals(live + 1, NetObject.liveCount());
            assertEquals("Account of ", account.call(String.class, "ToString"));
        }
        assertTrue(kept.isClosed());
        assertEquals(live, NetObject.liveCount());
        assertReleased(handle);
        kept.close();
        assertEquals(live, NetObject.liveCount());
        assertTrue(kept.toString().contains("closed"), kept::toString);
    }

    /** A closed object refuses every use, as a target or as an argument, before .NET is reached. */
    @Test
    void aClosedObjectRefusesEveryUseWithoutANativeCall() {
        NetAssembly api = assembly();
        NetType counter = api.type("Api.Counter");
        NetObject closed = api.newInstance("Api.Account");
        closed.close();
        try (NetObject open = api.newInstance("Api.Account")) {
            int touches = ApiFixture.touches();
            List<Executable> uses = List.of(
                    () -> closed.call("ToString"),
                    () -> closed.call(String.class, "ToString"),
                    () -> closed.get("Owner"),
                    () -> closed.get(String.class, "Owner"),
                    () -> closed.set("Owner", "x"),
                    () -> closed.as(String.class),
                    () -> closed.as(NetObject.class),
                    () -> closed.isNull(),
                    () -> closed.typeName(),
                    () -> counter.call(int.class, "Touch", closed),
                    () -> counter.call(int.class, "Touch", 2.5, closed),
                    () -> open.set("Partner", closed),
                    () -> api.newInstance("Api.Account", closed, null));
            for (Executable use : uses) assertThrows(IllegalStateException.class, use);
            assertEquals(touches, ApiFixture.touches());
        }
    }

    @Test
    void aClosedAssemblyRefusesItsTypesButObjectsMadeFromItLiveOn() {
        NetAssembly api = NetAssembly.loadFile(org.orvane.net.testing.Bridge.fixture("Api"));
        NetType account = api.type("Api.Account");
        try (NetObject made = account.newInstance()) {
            api.close();
            assertThrows(IllegalStateException.class, () -> account.newInstance());
            assertThrows(IllegalStateException.class, () -> account.get(int.class, "Created"));
            assertThrows(IllegalStateException.class, () -> api.type("Api.Account").call("get_Created"));
            made.set("Owner", "still here");
            assertEquals("still here", made.get(String.class, "Owner"));
        }
    }

    /** Makes an object and lets it go without closing it; answers its handle. */
    private static long forget(NetAssembly api) {
        return api.newInstance("Api.Account").handle();
    }

    @Test
    @Timeout(120)
    void forgottenObjectsAreReleasedByTheCleaner() throws InterruptedException {
        NetAssembly api = assembly();
        long live = NetObject.liveCount();
        long[] handles = new long[300];
        for (int i = 0; i < handles.length; i++) handles[i] = forget(api);
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(60);
        while (NetObject.liveCount() > live && System.nanoTime() < deadline) {
            System.gc();
            Thread.sleep(20);
        }
        assertTrue(NetObject.liveCount() <= live, () -> NetObject.liveCount() + " live, " + live + " before");
        for (long h : handles) assertReleased(h);
    }

    /** close() during a running call leaves the handle to the call, and releases it when the call returns. */
    @Test
    @Timeout(60)
    void closingDuringACallReleasesWhenTheCallReturns() throws Exception {
        NetType slowType = assembly().type("Api.Slow");
        NetObject slow = slowType.newInstance();
        long handle = slow.handle();
        long live = NetObject.liveCount();
        int started = slowType.get(int.class, "Started");
        ExecutorService pool = daemons(1);
        try {
            Future<Integer> call = pool.submit(() -> slow.call(int.class, "Echo", 5, 1500));
            while (slowType.get(int.class, "Started") == started) Thread.sleep(5);
            slow.close();
            assertTrue(slow.isClosed());
            assertThrows(IllegalStateException.class, () -> slow.call(int.class, "Add", 1, 2));
            assertFalse(call.isDone());
            assertEquals(live, NetObject.liveCount(), "released while its call still ran");
            assertEquals(5, call.get(30, TimeUnit.SECONDS));
            assertEquals(live - 1, NetObject.liveCount());
            assertReleased(handle);
        } finally {
            pool.shutdownNow();
        }
    }

    /**
     * Threads call one object while another closes it: every call either
     * answers or is refused as closed; none reaches a released handle.
     */
    @Test
    @Timeout(120)
    void callsRacingCloseEitherAnswerOrAreRefused() throws Exception {
        NetType slowType = assembly().type("Api.Slow");
        int threads = 6;
        AtomicInteger answered = new AtomicInteger();
        ExecutorService pool = daemons(threads);
        try {
            for (int round = 0; round < 20; round++) {
                NetObject target = slowType.newInstance();
                long handle = target.handle();
                CountDownLatch running = new CountDownLatch(threads);
                List<Future<?>> workers = new ArrayList<>();
                for (int t = 0; t < threads; t++) {
                    workers.add(pool.submit(() -> {
                        running.countDown();
                        for (;;) {
                            try {
                                assertEquals(3, (int) target.call(int.class, "Add", 1, 2));
                                answered.incrementAndGet();
                            } catch (IllegalStateException closed) {
                                return null;
                            }
                        }
                    }));
                }
                running.await();
                Thread.sleep(round % 5);
                target.close();
                for (Future<?> w : workers) w.get(30, TimeUnit.SECONDS);
                assertReleased(handle);
            }
            assertTrue(answered.get() > 0, "no call ran while the object was open");
        } finally {
            pool.shutdownNow();
        }
    }
}
