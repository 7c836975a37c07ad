using System.Runtime.CompilerServices;
using System.Threading;

namespace Bexil.Runtime
{
    // The root arrays of the native library's handle records, as managed code
    // sees them: record r's root is slot r % PageSize of page r / PageSize.
    // The operations that make a result put it straight into its record's
    // slot, and read the objects behind handles from theirs, so no GC handle
    // is made for either. The native library installs each page before it
    // issues a record of it, and keeps a record in use while an operation
    // reads its slot.
    static class RootPages
    {
        internal const int PageBits = SharedLayout.RootPageBits;
        internal const int PageSize = 1 << PageBits;

        // Pages by number; replaced whole when it grows, so readers need no lock.
        static object[][] pages = new object[16][];
        static readonly object Growing = new object();

        internal static void Install(int page, object[] slots)
        {
            lock (Growing)
            {
                object[][] current = pages;
                if (page >= current.Length)
                {
                    int length = current.Length;
                    while (page >= length) length *= 2;
                    var grown = new object[length][];
                    System.Array.Copy(current, grown, current.Length);
                    current = grown;
                }
                current[page] = slots;
                Volatile.Write(ref pages, current);
            }
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static object Get(int record)
        {
            return Volatile.Read(ref pages)[record >> PageBits][record & (PageSize - 1)];
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static void Set(int record, object value)
        {
            Volatile.Read(ref pages)[record >> PageBits][record & (PageSize - 1)] = value;
        }

        // The object behind a handle: its record's slot, or for handle zero
        // (record -1) the error that reading through a null record raises.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static object Target(int record)
        {
            return record < 0 ? Ops.NullRecordError() : Get(record);
        }
    }
}
