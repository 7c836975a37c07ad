/**
 * Build-time tools of the bridge: restoring NuGet packages into folders that
 * the bridge loads ({@link org.orvane.net.tools.PackageRestore}), also as the
 * jar's command line ({@link org.orvane.net.tools.Main}):
 *
 * <pre>
 * java -jar bexil-2.0.jar restore --output target/net Microsoft.Data.Sqlite@10.0.5 NodaTime@3.3.7
 * </pre>
 *
 * <p>Nothing here loads the native library or starts a .NET runtime: the
 * tools run the .NET SDK's {@code dotnet} as a separate process.
 */
package org.orvane.net.tools;
