using System;
using System.Reflection;

namespace Bexil.Runtime
{
    // The native library's side of the shared managed code, on CoreCLR:
    // function pointers into the library, handed over at start-up.
    unsafe static class NativeHost
    {
        // (args handle, error slot) -> assembly handle; the library takes the args handle.
        internal static delegate* unmanaged<IntPtr, IntPtr*, IntPtr> ResolveCallback;
        // (status): ends the host process through its own exit; never returns.
        internal static delegate* unmanaged<int, void> EndHostCallback;

        // Calls into Java (java_calls.h): a callback with a frame's arguments, a
        // global reference let go, a new handle for an argument.
        static delegate* unmanaged<IntPtr, IntPtr, int, IntPtr*, int> CallJavaEntry;
        static delegate* unmanaged<IntPtr, void> ReleaseJavaEntry;
        static delegate* unmanaged<long> ReserveHandleEntry;

        internal static void InstallJavaCalls(IntPtr entries)
        {
            var e = (IntPtr*)entries;
            CallJavaEntry = (delegate* unmanaged<IntPtr, IntPtr, int, IntPtr*, int>)e[0];
            ReleaseJavaEntry = (delegate* unmanaged<IntPtr, void>)e[1];
            ReserveHandleEntry = (delegate* unmanaged<long>)e[2];
        }

        internal static int CallJava(IntPtr target, IntPtr frame, int argCount, IntPtr* buffer)
        {
            return CallJavaEntry(target, frame, argCount, buffer);
        }

        internal static void ReleaseJava(IntPtr reference) { ReleaseJavaEntry(reference); }

        internal static long ReserveHandle() { return ReserveHandleEntry(); }

        // Runs the native resolve handler; its error comes back in error.
        internal static Assembly Resolve(object sender, ResolveEventArgs args, out Exception error)
        {
            IntPtr failure = IntPtr.Zero;
            IntPtr found = ResolveCallback(Handles.Out(args), &failure);
            error = (Exception)Handles.Take(failure);
            return (Assembly)Handles.Take(found);
        }

        internal static void EndHost()
        {
            EndHostCallback(UnhandledReporter.Status);
        }
    }
}
