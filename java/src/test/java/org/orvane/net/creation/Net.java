package org.orvane.net.creation;

import static org.orvane.net.testing.Bridge.BRIDGE;

import org.orvane.net.testing.Bridge;

/** Small helpers over the Creation fixture for this package's tests and child JVMs. */
final class Net {
    /** The fixture's full display name. */
    static final String LIB = "Creation, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    static final Object[] NO_VALUES = new Object[0];
    static final String[] NO_TYPES = new String[0];

    private Net() {}

    /** A new object of a fixture class from the loaded assembly, by its parameterless constructor. */
    static org.orvane.net.Object create(org.orvane.net.Object assembly, String className) {
        return Bridge.wrap(BRIDGE.createInstanceLib(className, assembly, NO_VALUES, NO_TYPES));
    }

    /** "type|text" of a property, rendered into a result holder. */
    static String property(org.orvane.net.Object target, String name) {
        org.orvane.net.Object holder = Bridge.holder();
        try {
            target.accessGenericNativeProperty(name, holder);
            return Bridge.holderType(holder) + "|" + Bridge.holderValue(holder);
        } finally {
            Bridge.release(holder.plongObj);
        }
    }

    /** The value of an Int32 property. */
    static int intProperty(org.orvane.net.Object target, String name) {
        String rendered = property(target, name);
        if (!rendered.startsWith("System.Int32|")) throw new AssertionError(name + " is not an Int32: " + rendered);
        return Integer.parseInt(rendered.substring("System.Int32|".length()));
    }

    /** "type|text" of the object behind a handle, its text by its own ToString(). */
    static String value(long handle) {
        org.orvane.net.Object holder = Bridge.holder();
        try {
            Bridge.wrap(handle).invokeGenericNative("ToString", NO_VALUES, NO_TYPES, holder);
            return Bridge.netTypeOf(handle) + "|" + Bridge.holderValue(holder);
        } finally {
            Bridge.release(holder.plongObj);
        }
    }

    /** The file the assembly of an object's class was loaded from. */
    static String assemblyLocation(org.orvane.net.Object obj) {
        long type = obj.invokeNative("GetType", NO_VALUES, NO_TYPES);
        long assembly = Bridge.wrap(type).accessNativeProperty("Assembly", "");
        try {
            return property(Bridge.wrap(assembly), "Location").substring("System.String|".length());
        } finally {
            Bridge.release(assembly, type);
        }
    }
}
