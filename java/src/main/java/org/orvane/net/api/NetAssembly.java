package org.orvane.net.api;

import java.nio.file.Path;
import java.util.Objects;
import org.orvane.net.NetException;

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
     * Loads the assembly that a component folder holds under a simple name,
     * with its dependencies, managed and native: the output of
     * {@code dotnet publish}, or a folder that {@code java -jar bexil-2.0.jar
     * restore} made (or {@link org.orvane.net.tools.PackageRestore}).
     *
     * <pre>{@code
     * try (NetAssembly noda = NetAssembly.loadFolder(Path.of("target/net"), "NodaTime")) { ... }
     * try (NetAssembly app = NetAssembly.loadFolder(Path.of("MyLib/bin/Release/net10.0/publish"), "MyLib")) { ... }
     * }</pre>
     *
     * <p>The folder's {@code .deps.json} describes it: the assembly's own
     * ({@code NodaTime.deps.json}), else the restore's
     * {@code bexil-packages.deps.json}, else the folder's only one (the
     * published project's, which lists the assemblies of its packages). The
     * folder gets one context, made at its first load and kept:
     * <ul>
     * <li>on .NET 10 a load context of its own whose loads ask the runtime's
     *     dependency resolver with that list, as the host does for a .NET
     *     application: managed assemblies, their platform builds
     *     ({@code runtimes/unix/lib/net8.0/X.dll}) and native libraries
     *     ({@code runtimes/linux-x64/native/libe_sqlite3.so}) as the list
     *     names them for linux-x64; what it does not name (the framework)
     *     comes from the default context. A folder without a
     *     {@code .deps.json} loads each file as {@link #loadFile(Path)} does.</li>
     * <li>on Mono, which reads no {@code .deps.json}, by probing the folder
     *     when Mono asks the bridge for an assembly: first
     *     {@code runtimes/linux-x64/lib/<tfm>}, {@code runtimes/linux/lib/<tfm>}
     *     and {@code runtimes/unix/lib/<tfm>} for a framework Mono runs
     *     (netstandard2.0, .NET Framework, netstandard1.x), so a platform
     *     build wins over the portable one, then the root, through the
     *     bridge's search beside loaded assemblies; every native
     *     library under {@code runtimes/linux-x64/native},
     *     {@code runtimes/linux/native} or {@code runtimes/unix/native} is
     *     mapped in Mono's process-wide map of {@code DllImport} names
     *     ({@code "e_sqlite3"}, {@code "libe_sqlite3"},
     *     {@code "libe_sqlite3.so"}): a name that two folders map goes to
     *     the file of the folder loaded last, for imports not bound yet.</li>
     * </ul>
     * The folder is also remembered as {@link #loadFile(Path)} remembers a
     * file's directory. The {@code load} and {@code resolve} topics of
     * {@code -Dorg.orvane.net.debug} show each folder's context and each
     * dependency it resolved, with the paths tried.
     *
     * <p>A restored folder holds one subfolder per runtime ({@code mono},
     * {@code dotnet}); the one of the runtime this JVM runs is taken, so one
     * program loads the build of each package that fits the runtime it runs
     * on. A folder restored for the other runtime only is refused, as is a
     * runtime's own folder used on the other runtime. Any other folder is
     * taken as it is.
     *
     * @param folder the folder, or the runtime folder inside it
     * @param assemblyName the assembly's simple name, without ".dll"
     * @return the loaded assembly
     * @throws IllegalArgumentException if the folder is missing or restored for the other runtime only, or
     *     holds no such assembly (the message lists the assemblies it holds), or its {@code .deps.json} does
     *     not list the assembly, or it holds several and none is the assembly's
     * @throws org.orvane.net.NetException if .NET cannot load the file
     */
    public static NetAssembly loadFolder(Path folder, String assemblyName) {
        Objects.requireNonNull(folder, "folder");
        Objects.requireNonNull(assemblyName, "assemblyName");
        Path dir = PackageFolders.forRuntime(folder.toAbsolutePath(), Framework.runtimeName());
        Path assembly = PackageFolders.assembly(dir, assemblyName);
        return ComponentFolder.load(assembly, ComponentFolder.depsFor(dir, assemblyName));
    }

    /**
     * Loads the component that a {@code .deps.json} describes: {@code Name.dll}
     * beside {@code Name.deps.json}, with its dependencies resolved from its
     * folder as {@link #loadFolder(Path, String)} does.
     *
     * <pre>{@code
     * try (NetAssembly lib = NetAssembly.loadComponent(Path.of("publish/MyLib.deps.json"))) { ... }
     * }</pre>
     *
     * @param depsJson the component's {@code .deps.json}
     * @return the component's assembly
     * @throws IllegalArgumentException if the file is missing, not named {@code *.deps.json}, or has no
     *     assembly of its name beside it
     * @throws org.orvane.net.NetException if .NET cannot load the file
     */
    public static NetAssembly loadComponent(Path depsJson) {
        Objects.requireNonNull(depsJson, "depsJson");
        Path deps = ComponentFolder.checkedDeps(depsJson.toAbsolutePath());
        return ComponentFolder.load(deps.resolveSibling(ComponentFolder.componentName(deps) + ".dll"), deps);
    }

    /**
     * Loads one assembly of the component that a {@code .deps.json}
     * describes, such as a package the published project references
     * ({@code loadComponent(Path.of("publish/MyApp.deps.json"), "Microsoft.Data.Sqlite")}),
     * through the same context as {@link #loadComponent(Path)}.
     *
     * @param depsJson the component's {@code .deps.json}
     * @param assemblyName the assembly's simple name, without ".dll"
     * @return the loaded assembly
     * @throws IllegalArgumentException as {@link #loadComponent(Path)} does, or if the folder holds no such
     *     assembly or the list does not name it (it describes another component)
     * @throws org.orvane.net.NetException if .NET cannot load the file
     */
    public static NetAssembly loadComponent(Path depsJson, String assemblyName) {
        Objects.requireNonNull(depsJson, "depsJson");
        Objects.requireNonNull(assemblyName, "assemblyName");
        Path deps = ComponentFolder.checkedDeps(depsJson.toAbsolutePath());
        Path assembly = PackageFolders.assembly(deps.getParent(), assemblyName);
        return ComponentFolder.load(assembly, ComponentFolder.checkedList(deps, assemblyName));
    }

    /**
     * Loads an assembly by its display name, for example a full name with
     * version, culture and public key token, or a simple name such as
     * {@code "System.Xml"}.
     *
     * <p>A simple name (no comma) is looked up the same way on both runtimes:
     * <ol>
     * <li>a framework assembly of that name: a file in the directory of the
     *     base library, or on Mono in its {@code Facades} folder
     *     ({@code System.Xml}, {@code System.Console},
     *     {@code System.Collections}, {@code System.Linq}, {@code netstandard},
     *     ...), loaded by the full name it gives, so it is the assembly that
     *     references bind to;</li>
     * <li>else {@code "<name>, Culture=neutral"} by display name: the
     *     runtime's own probing (the working directory), an assembly already
     *     loaded, then the bridge's search beside loaded assemblies and in
     *     the folders of loaded files.</li>
     * </ol>
     * (Mono cannot load {@code System.Xml} by its simple name at all, and the
     * raw {@code loadAssmblyByName} fails there with an argument error once
     * the bridge's resolver is registered; this method avoids both.) Any
     * other display name goes to {@code Assembly.Load} as it is.
     *
     * @param displayName the assembly's display name
     * @return the loaded assembly
     * @throws org.orvane.net.NetException if .NET cannot find or load it
     */
    public static NetAssembly load(String displayName) {
        Objects.requireNonNull(displayName, "displayName");
        if (Framework.isSimpleName(displayName)) {
            long framework = Framework.load(displayName);
            if (framework != 0) return new NetAssembly(framework);
            displayName = displayName + ", Culture=neutral";
        }
        return new NetAssembly(Calls.held(Channel.LOAD_NAME, 0, null, displayName, NetObject.NO_ARGUMENTS));
    }

    /**
     * The .NET base library: the assembly that defines {@code System.Object}.
     * On Mono it is {@code mscorlib}, which holds most of the framework's
     * basic types ({@code System.Console} among them); on .NET 10 it is
     * {@code System.Private.CoreLib}, which holds the core types only
     * ({@code System.Object}, {@code String}, {@code Math}, {@code DateTime},
     * {@code Text.StringBuilder}, {@code Collections.Generic.List`1},
     * {@code Dictionary`2}, ...), while {@code System.Console},
     * {@code Collections.Generic.Stack`1} or {@code Linq.Enumerable} are in
     * assemblies of their own. Code meant for both runtimes loads those by
     * name ({@code NetAssembly.load("System.Console")}, see
     * {@link #load(String)}); a type that an assembly lacks fails with a
     * {@code System.TypeLoadException} that names the framework assembly that
     * has it.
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
     * {@code "System.Collections.Generic.List`1[System.Int32]"}: a type
     * argument that names its assembly, {@code [Ns.Name, Lib]}, is taken from
     * the loaded assembly of that name, one that names none from this
     * assembly, else the base library, else the one other loaded assembly
     * that has it). No native call is made: the name is looked up at each
     * use (a name found once is remembered). A use that fails
     * because this assembly does not define the type raises a
     * {@link org.orvane.net.NetException} of type
     * {@code System.TypeLoadException} that says so and names the framework
     * assembly that has the type, where there is one.
     *
     * @param fullName the type's full name
     * @return the type, which uses this assembly's handle
     */
    public NetType type(String fullName) {
        Objects.requireNonNull(fullName, "fullName");
        return new NetType(this, fullName);
    }

    /**
     * A generic type of this assembly, built from its definition and type
     * arguments, as {@link NetType#of(NetType, Object...)} builds it:
     * {@code mathNet.type("MathNet.Numerics.LinearAlgebra.Matrix`1", double.class)}
     * (the definition's arity, {@code `1}, may be left out).
     *
     * @param definition the generic type definition's full name
     * @param typeArguments Java classes ({@code double.class}, {@code String.class}, ...) or {@link NetType}s
     * @return the constructed type
     * @throws IllegalArgumentException if a type argument stands for no .NET type
     */
    public NetType type(String definition, java.lang.Object... typeArguments) {
        return NetType.of(type(definition), typeArguments);
    }

    /** The assembly's full name, asked once. */
    String fullName() {
        String n = fullName;
        if (n == null) fullName = n = get(String.class, "FullName");
        return n;
    }

    private volatile String fullName;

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
        } catch (NetException e) {
            throw MissingTypes.ifMissing(this, className, e);
        } finally {
            exit(use);
        }
    }
}
