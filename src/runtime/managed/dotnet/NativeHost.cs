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
