package org.orvane.net.api;

import java.nio.file.Path;
import java.util.Objects;

/**
 * A loaded .NET assembly: where its types are found, to create objects and
 * call static members.
 *
 * <pre>{@code
 * try (NetAssembly lib = NetAssembly.loadFile(Path.of("lib/Calculator.dll"));
 *      NetObject calculator = lib.newInstance("Demo.Calculator")) {
 *     int sum = calculator.call(int.class, "Add", 2, 40);
 * }
 * }</pre>
 *
 * <p>An assembly is itself a held {@code System.Reflection.Assembly}, so it
 * answers calls like any {@link NetObject} and is closed like one. Closing it
 * releases this handle only: .NET never unloads an assembly, and objects made
 * from it stay usable.
 */
public final class NetAssembly extends NetObject {
    NetAssembly(long handle) {
        super(handle, false);
    }

    /**
     * Loads an assembly from a file. Its directory is remembered: a
     * dependency that .NET cannot find is looked for beside the assemblies
     * already loaded and in the directories of every file loaded this way.
     *
     * @param file the assembly file; a relative path is taken from the working directory
     * @return the loaded assembly
     * @throws org.orvane.net.NetException if .NET cannot load the file
     */
    public static NetAssembly loadFile(Path file) {
        Objects.requireNonNull(file, "file");
        return new NetAssembly(Calls.held(Channel.LOAD_FILE, 0, null, file.toAbsolutePath().toString(),
                NetObject.NO_ARGUMENTS));
    }

    /**
     * Loads an assembly by its display name, as {@code Assembly.Load} does,
     * for example {@code "System.Xml"} or a full name with version, culture
     * and public key token.
     *
     * @param displayName the assembly's display name
     * @return the loaded assembly
     * @throws org.orvane.net.NetException if .NET cannot find or load it
     */
    public static NetAssembly load(String displayName) {
        Objects.requireNonNull(displayName, "displayName");
        return new NetAssembly(Calls.held(Channel.LOAD_NAME, 0, null, displayName, NetObject.NO_ARGUMENTS));
    }

    /**
     * The .NET base library: the assembly that defines {@code System.Object},
     * {@code System.Math}, {@code System.String} and the other core types
     * ({@code mscorlib} on Mono).
     *
     * @return a new handle of the base library
     * @throws org.orvane.net.NetException if .NET fails
     */
    public static NetAssembly coreLibrary() {
        return new NetAssembly(Calls.held(Channel.CORE_LIBRARY, 0, null, null, NetObject.NO_ARGUMENTS));
    }

    /**
     * A type of this assembly, by its full name ({@code "Namespace.Class"},
     * {@code "Outer+Nested"}, or a generic instance such as
     * {@code "System.Collections.Generic.List`1[System.Int32]"}). No native
     * call is made: the name is looked up at each use.
     *
     * @param fullName the type's full name
     * @return the type, which uses this assembly's handle
     */
    public NetType type(String fullName) {
        Objects.requireNonNull(fullName, "fullName");
        return new NetType(this, fullName);
    }

    /**
     * Creates an object of one of this assembly's types; the constructor is
     * chosen by the arguments, a {@code null} argument taking a parameter of
     * a reference or nullable type.
     *
     * @param className the type's full name
     * @param args the constructor's arguments, as listed in {@link NetObject}
     * @return the new object
     * @throws IllegalArgumentException if an argument's Java type is not supported
     * @throws IllegalStateException if this assembly or a held argument is closed
     * @throws org.orvane.net.NetException if .NET fails: no such type (a {@code System.TypeLoadException}
     *     naming the types of that simple name), no constructor fits (a {@code System.MissingMethodException}
     *     naming the candidates), or the constructor raised an exception
     */
    public NetObject newInstance(String className, java.lang.Object... args) {
        Objects.requireNonNull(className, "className");
        Arguments.of(args);
        int use = enter();
        try {
            return Calls.call(Channel.NEW, handle(), className, null, NetObject.class, Conversions.Target.HELD, args);
        } finally {
            exit(use);
        }
    }
}
