using System;

namespace Bexil.Runtime
{
    // Arrays that are filled whole right away, on .NET: made without zeroing.
    static class RuntimeArrays
    {
        internal static T[] Uninitialized<T>(int n) { return GC.AllocateUninitializedArray<T>(n); }
    }
}
