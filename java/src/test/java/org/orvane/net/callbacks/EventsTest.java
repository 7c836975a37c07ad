package org.orvane.net.callbacks;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.function.BiConsumer;
import java.util.function.Consumer;
import org.junit.jupiter.api.Test;
import org.orvane.net.NetException;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetSubscription;
import org.orvane.net.api.NetType;

/** Java handlers on .NET events: subscribed, called, removed exactly, and refused once closed. */
class EventsTest {
    @Test
    void subscribeCallAndUnsubscribeExactlyThatHandler() {
        try (NetObject ticker = CallbackFixture.type("Ticker").newInstance()) {
            List<String> seen = new ArrayList<>();
            BiConsumer<NetObject, NetObject> first = (sender, args) -> {
                try (sender; args) {
                    seen.add("a" + args.get(int.class, "N"));
                }
            };
            NetSubscription a = ticker.subscribe("Ticked", first);
            NetSubscription b = ticker.subscribe("Ticked", (BiConsumer<NetObject, NetObject>) (s, e) -> {
                seen.add("b" + e.get(int.class, "N"));
                s.close();
                e.close();
            });
            assertEquals(2, ticker.get(int.class, "Subscribers"));
            ticker.call(Void.class, "Tick", 2);
            assertEquals(List.of("a1", "b1", "a2", "b2"), seen);
            a.close();
            a.close();
            assertTrue(a.isClosed());
            assertEquals(1, ticker.get(int.class, "Subscribers"));
            seen.clear();
            ticker.call(Void.class, "Tick", 1);
            assertEquals(List.of("b1"), seen);
            // An event of a delegate type other than EventHandler.
            NetSubscription said = ticker.subscribe("Said", (Consumer<String>) seen::add);
            ticker.call(Void.class, "Say", "hello");
            said.close();
            ticker.call(Void.class, "Say", "unheard");
            assertEquals(List.of("b1", "hello"), seen);
            // A copy of the handler kept by .NET, called after the Java side closed it: a clear .NET error.
            ticker.call(Void.class, "CopyHandler");
            b.close();
            NetException e = assertThrows(NetException.class, () -> ticker.call(Void.class, "CallCopy"));
            assertEquals("System.ObjectDisposedException", e.getNetType(), e::getMessage);
            assertTrue(e.getMessage().contains("closed on the Java side"), e::getMessage);
        }
    }

    @Test
    void staticEvents() {
        NetType ticker = CallbackFixture.type("Ticker");
        int[] calls = {0};
        NetSubscription s = ticker.subscribe("Static", (BiConsumer<Object, NetObject>) (sender, args) -> {
            calls[0]++;
            args.close();
        });
        ticker.call(Void.class, "RaiseStatic");
        assertEquals(1, ticker.get(int.class, "StaticSubscribers"));
        s.close();
        ticker.call(Void.class, "RaiseStatic");
        assertEquals(1, calls[0]);
        assertEquals(0, ticker.get(int.class, "StaticSubscribers"));
    }

    @Test
    void wrongNamesAndHandlersAreRefused() {
        try (NetObject ticker = CallbackFixture.type("Ticker").newInstance()) {
            NetException missing = assertThrows(NetException.class,
                    () -> ticker.subscribe("Nope", (Runnable) () -> {}));
            assertTrue(missing.getMessage().contains("no public event Nope"), missing::getMessage);
            NetException arity = assertThrows(NetException.class, () -> ticker.subscribe("Ticked", (Runnable) () -> {}));
            assertTrue(arity.getMessage().contains("does not fit the event Ticked"), arity::getMessage);
            assertThrows(IllegalArgumentException.class, () -> ticker.subscribe("Ticked", "not a handler"));
            assertEquals(0, ticker.get(int.class, "Subscribers"));
        }
    }
}
