using System;
using System.Runtime.InteropServices;

namespace Bexil.Runtime
{
    // What the native library does natively on Mono and asks of managed code
    // on CoreCLR: roots, strings, arrays and root arrays. The entry shims hand
    // every managed reference in and out as a GC handle.
    unsafe static class Primitives
    {
        // The same object, for a second handle of its own.
        public static object Same(object o) { return o; }

        public static void FreeHandle(IntPtr handle) { GCHandle.FromIntPtr(handle).Free(); }

        public static string NewString(char* chars, int length)
        {
            return length == 0 ? string.Empty : new string(chars, 0, length);
        }

        // Copies the string's code units when they fit in capacity; its length either way.
        public static int CopyChars(string s, char* buffer, int capacity)
        {
            if (s.Length <= capacity)
                fixed (char* p = s) Buffer.MemoryCopy(p, buffer, (long)capacity * 2, (long)s.Length * 2);
            return s.Length;
        }

        public static int ArrayLength(Array a) { return a.Length; }
        public static object ArrayGet(object[] a, int index) { return a[index]; }

        // Root arrays live for the process behind a handle of their own, on
        // the pinned object heap: they never move, so the native library may
        // clear a slot in place through the address RootArraySlots gives.
        public static IntPtr NewRootArray(int length)
        {
            return GCHandle.ToIntPtr(GCHandle.Alloc(GC.AllocateArray<object>(length, pinned: true)));
        }

        static object[] RootArray(IntPtr array) { return (object[])GCHandle.FromIntPtr(array).Target; }

        // The array itself, for a handle of the caller's own.
        public static object[] RootArrayObject(IntPtr array) { return RootArray(array); }

        public static void SetRootSlot(IntPtr array, int index, object value) { RootArray(array)[index] = value; }
        public static object RootSlot(IntPtr array, int index) { return RootArray(array)[index]; }

        // The address of a root array's first slot, fixed for the process.
        public static IntPtr RootArraySlots(IntPtr array) { return Marshal.UnsafeAddrOfPinnedArrayElement(RootArray(array), 0); }
    }
}
