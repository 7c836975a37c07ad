using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.ExceptionServices;

namespace Bexil.Runtime
{
    // Bridges the domain's AssemblyResolve event to the native resolve handler.
    static class ResolveHook
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Assembly Resolve(object sender, ResolveEventArgs args, out Exception error);

        public static Assembly OnResolve(object sender, ResolveEventArgs args)
        {
            Exception error;
            Assembly found = Resolve(sender, args, out error);
            if (error != null)
                ExceptionDispatchInfo.Capture(error).Throw();
            return found;
        }
    }
}
