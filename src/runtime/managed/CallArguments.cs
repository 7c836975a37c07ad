using System;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Threading;

namespace Bexil.Runtime
{
    // Decoding typed arguments, in order (extractParameterArray): the
    // wrapper's object; the null marker; a name without an entry fails with
    // a null-reference error; dates by DateTime.Parse; everything else by
    // Convert.ChangeType, under the calling thread's current culture. An
    // argument the caller could not read stops the decoding there: the
    // caller raises its failure, after those of the arguments before it.
    static unsafe class CallArguments
    {
        const int Integer = TypeResolver.Integer, Long = TypeResolver.Long, Date = TypeResolver.Date,
                  Wrapper = TypeResolver.Wrapper, Rows = TypeResolver.Rows;

        static readonly Type[] RowTypes = TypeResolver.DotNetTypes;

        // The hash of each row's type, as CallSites hashes a type.
        static readonly int[] RowHashes = HashesOf(RowTypes);

        static int[] HashesOf(Type[] types)
        {
            var hashes = new int[types.Length];
            for (int i = 0; i < types.Length; i++) hashes[i] = CallSites.TypeHash(types[i]);
            return hashes;
        }

        // The values of count slots; null once it reaches a slot the caller
        // could not read.
        internal static object[] ExtractParameterArray(ArgumentSlot* args, int count)
        {
            if (count == 0) return NoValues; // nothing can be stored into an empty array
            var values = new object[count];
            NumberFormatInfo format = null; // the culture's, read once per call when a number needs it
            for (int i = 0; i < count; i++)
            {
                if (args[i].Type == TypeResolver.Unread) return null;
                values[i] = Decode(ref args[i], ref format);
            }
            return values;
        }

        static readonly object[] NoValues = new object[0];

        // The value of one slot (not Unread), as ExtractParameterArray reads it, with no array.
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
            const string marker = SharedLayout.NullMarker;
            if (length != marker.Length) return false;
            for (int i = 0; i < length; i++)
                if (s[i] != marker[i]) return false;
            return true;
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
        // own parse (or is the null marker), which the decoding then does.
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
