using System.Runtime.InteropServices;

namespace Bench
{
    // The CoreCLR floor of a call into the runtime: one [UnmanagedCallersOnly]
    // method that does nothing, for native code to call through its address.
    public static unsafe class UnmanagedEntry
    {
        [UnmanagedCallersOnly]
        static void DoNothing() { }

        public static long Address() { return (long)(delegate* unmanaged<void>)&DoNothing; }
    }
}
