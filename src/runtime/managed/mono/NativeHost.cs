using System;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace Bexil.Runtime
{
    // The native library's side of the shared managed code, on Mono: internal
    // calls that the library registers before it loads this assembly.
    unsafe static class NativeHost
    {
        // Calls into Java (java_calls.h): a callback with a frame's arguments, a
        // global reference let go, a new handle for an argument.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int CallJava(IntPtr target, IntPtr frame, int argCount, IntPtr* buffer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void ReleaseJava(IntPtr reference);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern long ReserveHandle();

        // Mono binds the internal calls by name: nothing to install.
        internal static void InstallJavaCalls(IntPtr entries) { }

        // Runs the native resolve handler; its error comes back in error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Assembly Resolve(object sender, ResolveEventArgs args, out Exception error);

        // Ends the host process through its own exit; never returns.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void EndHost();
    }
}
