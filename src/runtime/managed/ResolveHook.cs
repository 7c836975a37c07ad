using System;
using System.Reflection;
using System.Runtime.ExceptionServices;

namespace Bexil.Runtime
{
    // Bridges the domain's AssemblyResolve event to the native resolve handler.
    static class ResolveHook
    {
        // Set once OnResolve is a handler of the domain's AssemblyResolve event.
        public static volatile bool Registered;

        public static Assembly OnResolve(object sender, ResolveEventArgs args)
        {
            // The platform folders of component folders first (Mono), then the native search.
            Assembly found = ComponentContext.ProbeFolders(args.Name);
            if (!ReferenceEquals(found, null)) return found;
            Exception error;
            found = NativeHost.Resolve(sender, args, out error);
            if (error != null)
                ExceptionDispatchInfo.Capture(error).Throw();
            return found;
        }
    }
}
