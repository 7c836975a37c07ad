package org.orvane.net.callbacks;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CancellationException;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;
import org.orvane.net.api.NetObject;

/** .NET tasks as CompletableFutures: completed, faulted, cancelled either side, and many in flight. */
class TasksTest {
    @Test
    void completedFaultedAndCancelledTasks() throws Exception {
        try (NetObject work = CallbackFixture.type("Work").newInstance()) {
            assertEquals(5, work.callAsync(int.class, "AddLater", 2, 3).get(10, TimeUnit.SECONDS));
            assertEquals("now", work.callAsync(String.class, "Done", "now").get(10, TimeUnit.SECONDS));
            assertEquals(null, work.callAsync(Void.class, "Nothing").get(10, TimeUnit.SECONDS));
            assertEquals(49L, CallbackFixture.type("Work").callAsync(long.class, "Square", 7L).get(10, TimeUnit.SECONDS));
            try (NetObject held = work.callAsync(NetObject.class, "Done", "kept").get(10, TimeUnit.SECONDS)) {
                assertEquals("kept", held.as(String.class));
            }
            ExecutionException failed = assertThrows(ExecutionException.class,
                    () -> work.callAsync(int.class, "Fail", "bad input").get(10, TimeUnit.SECONDS));
            NetException e = assertInstanceOf(NetException.class, failed.getCause());
            assertEquals("System.ArgumentException", e.getNetType());
            assertTrue(e.getMessage().startsWith("bad input"), e::getMessage);
            CompletableFuture<Integer> cancelled = work.callAsync(int.class, "Cancelled");
            assertThrows(CancellationException.class, () -> cancelled.get(10, TimeUnit.SECONDS));
            // A result of a type that does not convert: the future fails with the API's error.
            ExecutionException cast = assertThrows(ExecutionException.class,
                    () -> work.callAsync(int.class, "Done", "text").get(10, TimeUnit.SECONDS));
            assertInstanceOf(ClassCastException.class, cast.getCause());
            NetException notATask = assertThrows(NetException.class, () -> work.callAsync(int.class, "NotATask"));
            assertTrue(notATask.getMessage().contains("not a System.Threading.Tasks.Task"), notATask::getMessage);
        }
    }

    @Test
    void cancellingTheFutureCancelsTheSuppliedToken() throws Exception {
        try (NetObject work = CallbackFixture.type("Work").newInstance()) {
            CompletableFuture<Integer> f = work.callAsync(int.class, "UntilCancelled", 60_000);
            assertFalse(f.isDone());
            assertTrue(f.cancel(true));
            assertThrows(CancellationException.class, () -> f.get(10, TimeUnit.SECONDS));
            // The .NET task ended as well: the next one that completes on its own still runs.
            assertEquals(1, work.callAsync(int.class, "UntilCancelled", 1).get(10, TimeUnit.SECONDS));
        }
    }

    @Test
    void tenThousandInFlight() throws Exception {
        long before = NetObject.liveCount();
        try (NetObject work = CallbackFixture.type("Work").newInstance()) {
            List<CompletableFuture<Integer>> all = new ArrayList<>();
            for (int i = 0; i < 10_000; i++) all.add(work.callAsync(int.class, "AddLater", i, 1));
            CompletableFuture.allOf(all.toArray(new CompletableFuture<?>[0])).get(120, TimeUnit.SECONDS);
            for (int i = 0; i < all.size(); i++) assertEquals(i + 1, all.get(i).get());
        }
        assertEquals(before, NetObject.liveCount());
    }
}
