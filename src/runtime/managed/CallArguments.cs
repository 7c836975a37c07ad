using System;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Threading;

namespace Bexil.Runtime
{
    // One argument of a call as the native library lays it out (the same
    // layout as ops::ArgumentSlot in src/operations/call_request.h): typed
    // text, or the record of a wrapper's handle.
    [StructLayout(LayoutKind.Sequential)]
    unsafe struct ArgumentSlot
    {
        public char* Text;   // UTF-16, null for a wrapper argument
        public int Length;
        public int Type;     // a JavaType code
        public int Record;   // a wrapper's record; -1 for handle zero
        public int Unused;
    }

    // Decoding typed arguments, in order, as the native decoding does: the
    // wrapper's object; the null marker; a name without an entry fails with
    // a null-reference error; dates by DateTime.Parse; everything else by
    // Convert.ChangeType, under the calling thread's current culture.
    static unsafe class CallArguments
    {
        // JavaType codes (src/operations/type_resolver.h).
        const int Integer = 1, Long = 7, Date = 10, Wrapper = 11, Rows = 11;

        // The .NET type of each row of the Java type table, by code.
        static readonly Type[] RowTypes =
        {
            typeof(string), typeof(int), typeof(double), typeof(char), typeof(byte), typeof(bool),
            typeof(double), typeof(long), typeof(short), typeof(decimal), typeof(DateTime),
        };

        // The hash of each row's type, as CallSites hashes a type.
        static readonly int[] RowHashes = HashesOf(RowTypes);

        static int[] HashesOf(Type[] types)
        {
            var hashes = new int[types.Length];
            for (int i = 0; i < types.Length; i++) hashes[i] = CallSites.TypeHash(types[i]);
            return hashes;
        }

        internal static object[] Decode(ArgumentSlot* args, int count)
        {
            if (count == 0) return NoValues; // nothing can be stored into an empty array
            var values = new object[count];
            NumberFormatInfo format = null; // the culture's, read once per call when a number needs it
            for (int i = 0; i < count; i++) values[i] = Decode(ref args[i], ref format);
            return values;
        }

        static readonly object[] NoValues = new object[0];

        // The value of one slot, as Decode reads it, with no array.
        internal static object DecodeOne(ArgumentSlot* arg)
        {
            NumberFormatInfo format = null;
            return Decode(ref *arg, ref format);
        }

        // The run-time type of decoded argument i, without asking the value
        // where its row says it (a typed text decodes to exactly its row's
        // type); a null argument fails with a null-reference error.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static Type TypeOf(ArgumentSlot* args, object[] values, int i)
        {
            object v = values[i];
            int code = args[i].Type;
            return code < Rows && v != null ? RowTypes[code] : v.GetType();
        }

        // CallSites.TypeHash of TypeOf(args, values, i).
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static int TypeHashOf(ArgumentSlot* args, object[] values, int i)
        {
            object v = values[i];
            int code = args[i].Type;
            return code < Rows && v != null ? RowHashes[code] : CallSites.TypeHash(v.GetType());
        }

        static object Decode(ref ArgumentSlot a, ref NumberFormatInfo format)
        {
            if (a.Type == Wrapper) return RootPages.Target(a.Record);
            if (IsNullMarker(a.Text, a.Length)) return null;
            if (a.Type >= Rows) throw (Exception)Ops.NullRecordError(); // no entry: N is null
            if (a.Type == Integer || a.Type == Long)
            {
                long whole;
                if (TryWholeNumber(a.Text, a.Length, a.Type == Integer ? 9 : 18, ref format, out whole))
                    return a.Type == Integer ? (object)(int)whole : (object)whole;
            }
            string text = new string(a.Text, 0, a.Length);
            if (a.Type == Date) return DateTime.Parse(text);
            return Convert.ChangeType(text, RowTypes[a.Type]);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static bool IsNullMarker(char* s, int length)
        {
            return length == 6 && s[0] == '[' && s[1] == 'N' && s[2] == 'U' && s[3] == 'L' && s[4] == 'L' && s[5] == ']';
        }

        // Whether slot i holds typed text of a whole-number row (Integer or Long),
        // and of which .NET type.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static bool IsWholeNumberOf(ArgumentSlot* args, int i, Type type)
        {
            int code = args[i].Type;
            return (code == Integer || code == Long) && ReferenceEquals(RowTypes[code], type);
        }

        // The values of count slots of whole-number rows, each read as Decode
        // reads it; false, with nothing raised, when any needs the runtime's
        // own parse (or is the null marker), which Decode then does.
        internal static bool TryWholeNumbers(ArgumentSlot* args, int count, long* values)
        {
            NumberFormatInfo format = null; // the culture's, read once per call
            for (int i = 0; i < count; i++)
            {
                if (!TryWholeNumber(args[i].Text, args[i].Length, args[i].Type == Integer ? 9 : 18, ref format,
                                    out values[i]))
                    return false;
            }
            return true;
        }

        // A whole number read exactly as Int32.Parse/Int64.Parse read it under
        // the current culture, where that is certain: an optional '-', then 1
        // to maxDigits ASCII digits (no overflow), and a culture whose signs
        // are "-" and "+". Anything else is left to the runtime's own parse.
        static bool TryWholeNumber(char* s, int length, int maxDigits, ref NumberFormatInfo format, out long value)
        {
            value = 0;
            int i = 0;
            bool negative = length > 0 && s[0] == '-';
            if (negative) i = 1;
            int digits = length - i;
            if (digits < 1 || digits > maxDigits) return false;
            for (; i < length; i++)
            {
                int d = s[i] - '0';
                if ((uint)d > 9) return false;
                value = value * 10 + d;
            }
            if (format == null) format = NumberFormatInfo.CurrentInfo;
            if (!HasPlainSigns(format)) return false;
            if (negative) value = -value;
            return true;
        }

        // The last read-only format seen with the signs "-" and "+": a
        // read-only format never changes, so the same one needs no new look.
        static NumberFormatInfo plainSigns;

        static bool HasPlainSigns(NumberFormatInfo format)
        {
            if (ReferenceEquals(format, Volatile.Read(ref plainSigns))) return true;
            bool fixedFormat = format.IsReadOnly; // before the signs: read-only, they can no longer change
            string minus = format.NegativeSign, plus = format.PositiveSign;
            if (minus == null || minus.Length != 1 || minus[0] != '-' || plus == null || plus.Length != 1 || plus[0] != '+')
                return false;
            if (fixedFormat) Volatile.Write(ref plainSigns, format);
            return true;
        }
    }
}
