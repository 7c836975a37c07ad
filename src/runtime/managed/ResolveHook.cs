using System;
using System.Reflection;
using System.Runtime.ExceptionServices;

namespace Bexil.Runtime
{
    // Bridges the domain's AssemblyResolve event to the native resolve handler.
    static class ResolveHook
    {
        public static Assembly OnResolve(object sender, ResolveEventArgs args)
        {
            Exception error;
            Assembly found = NativeHost.Resolve(sender, args, out error);
            if (error != null)
                ExceptionDispatchInfo.Capture(error).Throw();
            return found;
        }
    }
}
