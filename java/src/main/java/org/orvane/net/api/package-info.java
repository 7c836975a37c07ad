/**
 * The Java API of the bridge: load .NET assemblies, create objects, call
 * methods and use properties with plain Java values.
 *
 * <pre>{@code
 * import org.orvane.net.api.*;
 *
 * try (NetAssembly core = NetAssembly.coreLibrary();
 *      NetAssembly lib = NetAssembly.loadFile(Path.of("Calculator.dll"));
 *      NetObject calculator = lib.newInstance("Demo.Calculator")) {
 *     int sum = calculator.call(int.class, "Add", 2, 40);               // 42
 *     String hello = calculator.call(String.class, "Greet", "Java");
 *     double root = core.type("System.Math").call(double.class, "Sqrt", 2.0);
 * }
 * }</pre>
 *
 * <ul>
 * <li>{@link org.orvane.net.api.NetAssembly} loads an assembly by path, by
 *     display name (a framework assembly by its simple name, such as
 *     {@code "System.Console"}, on both runtimes), or from a folder of NuGet
 *     packages that {@link org.orvane.net.tools.PackageRestore} restored, and
 *     names its types.</li>
 * <li>{@link org.orvane.net.api.NetType} creates objects of a type and calls its
 *     static members.</li>
 * <li>{@link org.orvane.net.api.NetObject} is a held .NET object: its methods,
 *     properties and conversion to Java values. It lists which Java values
 *     become which .NET values, and back.</li>
 * </ul>
 *
 * <p>Held objects are {@link java.lang.AutoCloseable}; the daemon thread
 * "bexil-cleaner" releases those that the garbage collector finds forgotten. What .NET
 * raises arrives as {@link org.orvane.net.NetException}, of the .NET
 * exception's own type, with its inner exceptions as causes, its .NET stack
 * frames and the exception object held. Arrays of primitives, strings and
 * held objects cross whole, both ways; {@code java.time} values cross as
 * .NET's times. Everything here may be used from several threads.
 *
 * <p>.NET calls Java: a lambda or other object of one functional interface
 * passed where .NET takes a delegate becomes a delegate of that type; Java
 * handlers subscribe to events ({@link org.orvane.net.api.NetObject#subscribe},
 * answering a {@link org.orvane.net.api.NetSubscription}); a method's task
 * becomes a {@link java.util.concurrent.CompletableFuture}
 * ({@link org.orvane.net.api.NetObject#callAsync}); a Java object implements a
 * .NET interface ({@link org.orvane.net.api.NetType#implement}). .NET may call
 * them on any thread, at any depth of Java and .NET calls; a .NET thread is
 * attached to the JVM as a daemon. A Java exception thrown there reaches .NET
 * as a {@code Bexil.Runtime.JavaException}, and a Java caller of the API as
 * itself.
 *
 * <p>Not supported yet: named arguments; a Java lambda for an
 * {@code Expression} parameter or as an interface (use
 * {@link org.orvane.net.api.NetType#implement}); type arguments inferred from
 * a lambda's result; a callback as the result of a Java callback;
 * arrays of other element types, and multi-dimensional arrays, other than
 * held; {@code LocalTime}, {@code ZonedDateTime}.
 *
 * <p>The bridge runs on Mono or on .NET (CoreCLR), one per process:
 * {@code -Dorg.orvane.net.runtime=mono} (the default) or {@code =dotnet}
 * picks the native library (see {@link org.orvane.net.Object}).
 *
 * <p>These classes make one call of natives of their own for each call
 * (bound with JNI {@code RegisterNatives} when the runtime starts), beside the
 * native methods of {@link org.orvane.net.Object}, which stay available,
 * unchanged, for code that wants the raw handles.
 */
package org.orvane.net.api;
