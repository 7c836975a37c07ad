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

        // The floor of an entry point that makes an object: a new object with
        // two reference fields (as a result holder has) into an array slot.
        static readonly object[] Slots = new object[1024];

        [UnmanagedCallersOnly]
        static void MakeObject(int slot) { Slots[slot & 1023] = new Bench.Made(); }

        public static long MakerAddress() { return (long)(delegate* unmanaged<int, void>)&MakeObject; }
    }

    public sealed class Made
    {
        public string First, Second;
    }
}
