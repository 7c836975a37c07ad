package org.orvane.net;

/**
 * A wrapper of a .NET object held by the bridge: its "plongObj" field holds
 * the handle of the object. The native methods are the bridge's whole
 * boundary; every failure of the .NET side arrives as {@link NetException}.
 *
 * <p>The first use of this class loads the native library of one .NET
 * runtime, named by the system property {@code org.orvane.net.runtime}:
 * {@code mono} (the default) or {@code dotnet}. {@code org.orvane.net.library}
 * names a library file instead; else the runtime's library is looked for on
 * {@code java.library.path}, then in the jar.
 */
public class Object {
    static {
        NativeLoader.load();
    }

    /** The handle of the .NET object behind this wrapper. */
    public long plongObj;

    /** A wrapper with no handle (zero). */
    public Object() {}

    /** A wrapper of a handle as it stands. */
    public Object(long plongObj) {
        this.plongObj = plongObj;
    }

    public native long initHelper();

    public native void deleteHelper(long helperAddress);

    public native long nativeString(String val);

    public static native long loadAssmbly(String libPath);

    public static native long loadAssmblyByName(String assemblyName);

    public native int createInstanceLibName(String libName, String className);

    public native int createInstanceLibNameArgs(String libName, String className, java.lang.Object[] jarr);

    public native long createInstanceLib(String className, java.lang.Object jAssembly, java.lang.Object[] params,
            String[] types);

    public native String invokeForString(String methodName);

    public native long invokeNative(String methodName, java.lang.Object[] jParams, String[] names);

    public native void invokeGenericNative(String methodName, java.lang.Object[] jParams, String[] names,
            java.lang.Object nHelper);

    public static native long invokeStaticNative(java.lang.Object jAssembly, String className, String methodName,
            java.lang.Object[] jParams, String[] types);

    public static native void invokeStaticGenericNative(java.lang.Object jAssembly, String className,
            String methodName, java.lang.Object[] jParams, String[] types, java.lang.Object nHelper);

    public native long accessNativeProperty(String propertyName, String targetType);

    public native void accessGenericNativeProperty(String propertyName, java.lang.Object nHelper);

    public native void mutateNativeProperty(String propertyName, java.lang.Object jValue, String jTypeName);
}
