package org.orvane.net.callbacks;

import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetType;
import org.orvane.net.testing.Bridge;

/** Callbacks.dll, loaded once per JVM. */
final class CallbackFixture {
    private static NetAssembly assembly;

    private CallbackFixture() {}

    static synchronized NetAssembly assembly() {
        if (assembly == null) assembly = NetAssembly.loadFile(Bridge.fixture("Callbacks"));
        return assembly;
    }

    static NetType type(String name) {
        return assembly().type("Callbacks." + name);
    }

    static NetType delegates() {
        return type("Delegates");
    }
}
