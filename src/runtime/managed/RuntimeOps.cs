using System;
using System.IO;
using System.Reflection;

namespace Bexil.Runtime
{
    // The runtime operations the native library calls besides the whole calls,
    // one small static method each, reached from C++ through unmanaged thunks
    // (Mono) or entry shims (CoreCLR). Each does exactly the runtime operation
    // it is named after, so errors are the runtime's own.
    static unsafe partial class Ops
    {
        // Errors
        public static string ExceptionToString(Exception error) { return error.ToString(); }
        public static string ExceptionMessage(Exception error) { return error.Message; }
        public static object NewInvalidOperation(string message) { return new InvalidOperationException(message); }
        public static object NewObjectDisposed(string message) { return new ObjectDisposedException(null, message); }
        public static object NewArgumentError(string message) { return new ArgumentException(message); }
        public static object NewOutOfMemory(string message) { return new OutOfMemoryException(message); }
        public static object NewIndexOutOfRange() { return new IndexOutOfRangeException(); }

        // The error that reading through a null record raises.
        public static object NullRecordError()
        {
            try { object o = null; o.GetHashCode(); }
            catch (NullReferenceException e) { return e; }
            return new NullReferenceException();
        }

        public static Type GetType(object o) { return o.GetType(); }
        public static string TypeFullName(Type type) { return type.FullName; }

        // The runtime's own cast errors of the holder and assembly checks.
        public static object AsHelper(object o) { return (org.orvane.net.Helper)o; }
        public static Assembly AsAssembly(object o) { return (Assembly)o; }

        // Loading and the domain. Mono 6.8 aborts the process ("mono_refcount_increment:
        // cannot increment a ref with value 0") when threads load one image at the same
        // time and the load fails, so explicit loads take turns. The lock is reentrant:
        // a load may run the resolve handler, which loads on the same thread.
        static readonly object LoadLock = new object();

        public static Assembly LoadFile(string path)
        {
            // Path's own refusal, which Mono's LoadFile skips.
            if (HasNul(path)) throw new ArgumentException("Illegal characters in path.", "path");
            lock (LoadLock) return Assembly.LoadFile(path);
        }

        public static Assembly Load(string name)
        {
            if (HasNul(name)) return WithNulStandIns(() => { lock (LoadLock) return Assembly.Load(StandIn(name)); });
            lock (LoadLock) return Assembly.Load(name);
        }

        public static string AssemblyFullName(Assembly assembly) { return assembly.GetName().FullName; }
        public static object[] DomainAssemblies() { return AppDomain.CurrentDomain.GetAssemblies(); }

        // Full paths of an assembly's files. The streams that GetFiles opens are closed at once.
        // An assembly without files (dynamic, or loaded from memory like this one) has none
        // to list: GetFiles would throw for it, or name a file that does not exist.
        public static string[] AssemblyFilePaths(Assembly assembly)
        {
            if (assembly == typeof(Ops).Assembly || assembly.IsDynamic || string.IsNullOrEmpty(assembly.Location))
                return new string[0];
            FileStream[] files = assembly.GetFiles();
            var names = new string[files.Length];
            for (int i = 0; i < files.Length; i++)
            {
                names[i] = files[i].Name;
                files[i].Dispose();
            }
            return names;
        }

        public static string ResolveEventName(ResolveEventArgs args) { return args.Name; }

        public static void AddAssemblyResolveHandler()
        {
            AppDomain.CurrentDomain.AssemblyResolve += ResolveHook.OnResolve;
            ResolveHook.Registered = true;
        }

        public static int IndexOf(string s, string what) { return s.IndexOf(what, StringComparison.Ordinal); }
        public static string Substring(string s, int start, int length) { return s.Substring(start, length); }

        // Files and console
        public static int FileExists(string path) { return File.Exists(path) ? 1 : 0; }
        public static string GetDirectoryName(string path) { return Path.GetDirectoryName(path); }
        public static void ConsoleWriteLine(string text) { Console.WriteLine(text); }
        public static void SetBindTracing(int on) { Diagnostics.Bind = on != 0; }

        // Start-up: the native library's facts of the shared layout against this side's.
        public static int CompareSharedLayout(int* facts, int count, char* marker, int markerLength)
        {
            return SharedLayout.Check(facts, count, marker, markerLength);
        }
    }
}
