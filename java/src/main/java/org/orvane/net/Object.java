package org.orvane.net;

/**
 * The raw natives of the bridge, and a wrapper of a .NET object it holds: the
 * "plongObj" field holds the handle of the object. Most code is better served
 * by the Java API ({@code org.orvane.net.api}), which is built beside these.
 *
 * <p><b>Handles.</b> Every .NET object that crosses to Java lives behind a
 * handle, a number that belongs to the caller until {@link #deleteHelper}
 * releases it. Handles fit in 32 bits, so the two natives that answer with
 * an {@code int} give a value to widen with {@link Integer#toUnsignedLong}. A
 * released or made-up handle is refused with a {@link NetException} of type
 * {@code System.ObjectDisposedException}. Any Java object with a
 * {@code long} field "plongObj" may stand where a wrapper is asked for.
 *
 * <p><b>Typed arguments.</b> Methods and constructors take two parallel
 * arrays: the values, as Java strings (or wrappers for objects already
 * held), and their Java type names: {@code java.lang.String},
 * {@code java.lang.Integer}, {@code Double}, {@code Float} (becomes
 * {@code System.Double}), {@code Character}, {@code Byte}, {@code Boolean},
 * {@code Long}, {@code Short}, {@code java.math.BigDecimal},
 * {@code java.util.Date}, or {@code org.orvane.net.Object} for a wrapper. The
 * text {@code [NULL]} passes a .NET null. Texts are parsed under the calling
 * thread's .NET culture.
 *
 * <p><b>Failures.</b> A failure of a call's .NET work writes the .NET
 * exception's full text to standard output (see
 * {@code -Dorg.orvane.net.failureOutput}) and raises {@link NetException} of
 * type {@code System.InvalidOperationException} with the composed message
 * each native names below. Failures found before that work (a released
 * target or holder, a holder or assembly of another kind) raise the
 * runtime's own error, unwrapped, and write nothing. A Java {@code null}
 * where text, an array or a wrapper is expected raises
 * {@link NullPointerException} naming the parameter; a wrapper without
 * "plongObj" raises {@link NoSuchFieldError}; an array too long for the
 * JVM's local references raises {@link OutOfMemoryError}; a runtime that
 * cannot start raises {@link IllegalStateException} with the reason, on
 * every call.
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

    /** A wrapper with no handle (zero), through which the instance natives that need no target are called. */
    public Object() {}

    /**
     * A wrapper of a handle as it stands.
     *
     * @param plongObj the handle
     */
    public Object(long plongObj) {
        this.plongObj = plongObj;
    }

    /**
     * Makes a new result holder: a .NET object with a type text and a value
     * text, both null until a result is rendered into it; read them with
     * {@code invokeForString("getType")} and {@code invokeForString("getValue")}.
     *
     * @return the holder's handle
     */
    public native long initHelper();

    /**
     * Releases a handle: the .NET object behind it becomes collectable unless
     * held elsewhere. Zero does nothing.
     *
     * @param helperAddress the handle
     * @throws NetException of type {@code System.ObjectDisposedException} for a number that is not a live handle
     */
    public native void deleteHelper(long helperAddress);

    /**
     * Holds a .NET string made from the Java string.
     *
     * @param val the text
     * @return the string's handle
     * @throws NetException "Failure during native string call, error: " and the full text
     */
    public native long nativeString(String val);

    /**
     * Loads an assembly from a file with {@code Assembly.LoadFile}. The first
     * call registers the resolve handler, which finds assemblies the runtime
     * cannot beside loaded assemblies and in the directory of every file
     * given here, which is remembered.
     *
     * @param libPath the file's path
     * @return the assembly's handle
     * @throws NetException "Failure Loading library: " and the full text
     */
    public static native long loadAssmbly(String libPath);

    /**
     * Loads an assembly by display name with {@code Assembly.Load}: the
     * runtime's own probing (the working directory, Mono's GAC, .NET's
     * framework) and the resolve handler once registered.
     *
     * @param assemblyName the display name, e.g. "System.Xml, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089"
     * @return the assembly's handle
     * @throws NetException "Failure Loading library: " and the full text
     */
    public static native long loadAssmblyByName(String assemblyName);

    /**
     * Creates an object of a class of an assembly named by display name,
     * with its public parameterless constructor.
     *
     * @param libName the assembly's display name
     * @param className the class's full name
     * @return the new object's handle, 32 bits ({@link Integer#toUnsignedLong} widens it)
     * @throws NetException "Failure loading library " and the full text
     */
    public native int createInstanceLibName(String libName, String className);

    /**
     * Creates an object as {@link #createInstanceLibName} does, then another
     * with the constructor that the held arguments choose, and answers the
     * second (the parameterless constructor runs first, so a class without
     * one cannot be created this way).
     *
     * @param libName the assembly's display name
     * @param className the class's full name
     * @param jarr the arguments, wrappers only
     * @return the second object's handle, 32 bits
     * @throws NetException "Failure loading library: " and the full text
     */
    public native int createInstanceLibNameArgs(String libName, String className, java.lang.Object[] jarr);

    /**
     * Creates an object of a class of a loaded assembly with the constructor
     * that the typed arguments choose.
     *
     * @param className the class's full name
     * @param jAssembly a wrapper holding the assembly
     * @param params the arguments' values
     * @param types their Java type names
     * @return the new object's handle
     * @throws NetException "Failure Loading library: " and the full text (also when jAssembly holds no assembly)
     */
    public native long createInstanceLib(String className, java.lang.Object jAssembly, java.lang.Object[] params,
            String[] types);

    /**
     * Calls a parameterless method of the target (this wrapper's object),
     * found by name alone, whose result is a string.
     *
     * @param methodName the method's name
     * @return its result, or null
     * @throws NetException "Failure during call: " + the name + " error: " and the full text
     */
    public native String invokeForString(String methodName);

    /**
     * Calls a method of the target (this wrapper's object), chosen by the
     * arguments' run-time types, and holds its result.
     *
     * @param methodName the method's name
     * @param jParams the arguments' values
     * @param names their Java type names
     * @return the result's handle (it may hold a .NET null)
     * @throws NetException "Failure during call: " + the name + " error: " and the full text
     */
    public native long invokeNative(String methodName, java.lang.Object[] jParams, String[] names);

    /**
     * Calls a method as {@link #invokeNative} does and renders its result
     * into a result holder: its .NET type name and its text (a DateTime in
     * the layout "yyyy-MM-dd HH:mm:sszzz"); a void method leaves the holder
     * as it was.
     *
     * @param methodName the method's name
     * @param jParams the arguments' values
     * @param names their Java type names
     * @param nHelper a wrapper holding a result holder
     * @throws NetException "Failure during call: " + the name + " error: " and the full text; the runtime's
     *     cast error, unwrapped, when nHelper holds no result holder
     */
    public native void invokeGenericNative(String methodName, java.lang.Object[] jParams, String[] names,
            java.lang.Object nHelper);

    /**
     * Calls a static method of a class of a loaded assembly, chosen by the
     * arguments' run-time types, and holds its result.
     *
     * @param jAssembly a wrapper holding the assembly
     * @param className the class's full name
     * @param methodName the method's name
     * @param jParams the arguments' values
     * @param types their Java type names
     * @return the result's handle
     * @throws NetException "Failure during call: " + the name + " error: " and the full text; the runtime's
     *     cast error, unwrapped, when jAssembly holds no assembly
     */
    public static native long invokeStaticNative(java.lang.Object jAssembly, String className, String methodName,
            java.lang.Object[] jParams, String[] types);

    /**
     * Calls a static method as {@link #invokeStaticNative} does and renders
     * its result into a result holder, as {@link #invokeGenericNative} does.
     *
     * @param jAssembly a wrapper holding the assembly
     * @param className the class's full name
     * @param methodName the method's name
     * @param jParams the arguments' values
     * @param types their Java type names
     * @param nHelper a wrapper holding a result holder
     * @throws NetException as {@link #invokeStaticNative} does; the runtime's cast error, unwrapped, when nHelper
     *     holds no result holder (checked first)
     */
    public static native void invokeStaticGenericNative(java.lang.Object jAssembly, String className,
            String methodName, java.lang.Object[] jParams, String[] types, java.lang.Object nHelper);

    /**
     * Reads a property of the target (this wrapper's object) and holds its value.
     *
     * @param propertyName the property's name
     * @param targetType "" for the property of that name, or the .NET type name of the wanted property's type,
     *     which chooses among properties of that name
     * @return the value's handle (it may hold a .NET null)
     * @throws NetException "Failure retrieving property: " + the name + " ERROR: " and the full text (an indexed
     *     property is refused)
     */
    public native long accessNativeProperty(String propertyName, String targetType);

    /**
     * Reads a property of the target and renders its value into a result
     * holder.
     *
     * @param propertyName the property's name
     * @param nHelper a wrapper holding a result holder
     * @throws NetException "Failure retrieving property: " + the name (the console line carries the rest); the
     *     runtime's cast error, unwrapped, when nHelper holds no result holder
     */
    public native void accessGenericNativeProperty(String propertyName, java.lang.Object nHelper);

    /**
     * Writes a property of the target from one typed value.
     *
     * @param propertyName the property's name
     * @param jValue the value: a Java string, or a wrapper when jTypeName is "org.orvane.net.Object"
     * @param jTypeName its Java type name
     * @throws NetException "Failure mutating property: " + the name + " ERROR: " and the full text
     */
    public native void mutateNativeProperty(String propertyName, java.lang.Object jValue, String jTypeName);
}
