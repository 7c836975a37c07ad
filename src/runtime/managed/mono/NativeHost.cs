using System;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace Bexil.Runtime
{
    // The native library's side of the shared managed code, on Mono: internal
    // calls that the library registers before it loads this assembly.
    static class NativeHost
    {
        // Runs the native resolve handler; its error comes back in error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Assembly Resolve(object sender, ResolveEventArgs args, out Exception error);

        // Ends the host process through its own exit; never returns.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void EndHost();
    }
}
