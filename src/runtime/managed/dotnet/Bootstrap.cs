using System;
using System.IO;
using System.Runtime.ExceptionServices;
using System.Runtime.InteropServices;
using System.Runtime.Loader;

namespace Bexil.Runtime
{
    // The one method the native library looks up by name on CoreCLR: it hands
    // back the function pointers of every operation and primitive, in table
    // order, after checking that the tables and the managed methods agree.
    unsafe static class Bootstrap
    {
        // Returns 0, or the length of the reason written into message. forget names a
        // variable that the library set only for the runtime's start (null if none).
        [UnmanagedCallersOnly]
        public static int Start(IntPtr* operations, int operationCount, IntPtr* primitives, int primitiveCount,
                                IntPtr resolve, IntPtr endHost, int keepRunning, char* forget, int forgetLength,
                                char* message, int capacity)
        {
            try
            {
                // CoreCLR keeps its own copy of the environment from its start: the
                // library has put the process's back already, and .NET's goes too.
                if (forget != null) Environment.SetEnvironmentVariable(new string(forget, 0, forgetLength), null);
                if (operationCount != Entries.OperationsCount || primitiveCount != Entries.PrimitivesCount)
                    return Write("the native and managed tables differ in length", message, capacity);
                string mismatch = Entries.CheckSignatures();
                if (mismatch != null) return Write(mismatch, message, capacity);
                NativeHost.ResolveCallback = (delegate* unmanaged<IntPtr, IntPtr*, IntPtr>)resolve;
                NativeHost.EndHostCallback = (delegate* unmanaged<int, void>)endHost;
                // An exception that no code catches on one of .NET's own threads
                // comes here instead of ending the process: it is reported, then
                // the host ends, or the exception counts as handled and the
                // thread goes on (a pool thread takes its next work item, a
                // thread of its own ends, the finalizer runs the next finalizer).
                bool goOn = keepRunning != 0;
                UnhandledReporter.SetPolicy(goOn);
                ExceptionHandling.SetUnhandledExceptionHandler(e =>
                {
                    UnhandledReporter.Report(e);
                    if (!goOn) NativeHost.EndHost();
                    return true;
                });
                ProbeWorkingDirectory();
                Entries.FillOperations(operations);
                Entries.FillPrimitives(primitives);
                return 0;
            }
            catch (Exception e)
            {
                return Write(e.ToString(), message, capacity);
            }
        }

        // A working directory whose path holds ':' cannot be one of the
        // runtime's probing paths (a list split at ':'): the host names it in a
        // property of its own, and the default context looks there for what it
        // did not find, as it would among its probing paths.
        static void ProbeWorkingDirectory()
        {
            var directory = AppContext.GetData("BEXIL_PROBE_DIRECTORY") as string;
            if (string.IsNullOrEmpty(directory)) return;
            AssemblyLoadContext.Default.Resolving += (context, name) =>
            {
                string file = name.Name;
                if (string.IsNullOrEmpty(file) || file.Contains("..") || file.IndexOfAny(new[] { '/', '\\', '\0', ':' }) >= 0)
                    return null;
                string path = Path.Combine(directory, file + ".dll");
                return File.Exists(path) ? context.LoadFromAssemblyPath(path) : null;
            };
        }

        static int Write(string text, char* message, int capacity)
        {
            int n = Math.Min(Math.Max(text.Length, 1), capacity);
            for (int i = 0; i < n; i++) message[i] = i < text.Length ? text[i] : '?';
            return n;
        }
    }
}
