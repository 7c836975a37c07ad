using System;
using System.Runtime.InteropServices;

namespace Bexil.Runtime
{
    // The Java API's values, both ways: argument slots into .NET objects, and
    // a result into the result slot, with its text or elements in the area
    // the native side gives. Primitives travel as their bits, texts and arrays
    // as copies in native memory, held objects by their records; nothing is
    // parsed or formatted, so no culture is involved.
    static unsafe class ApiValues
    {
        static readonly object[] NoValues = new object[0];

        // The chars of the frame's names, where a short text result goes.
        const int FrameChars = 128;

        // The result of a void method.
        internal static readonly object NoValue = new object();
        static readonly object True = true, False = false;

        internal static object[] Decode(ApiSlot* slots, int count)
        {
            if (count == 0) return NoValues;
            var values = new object[count];
            for (int i = 0; i < count; i++) values[i] = Decode(ref slots[i]);
            return values;
        }

        internal static object Decode(ref ApiSlot s)
        {
            switch (s.Tag)
            {
                case ApiCodes.Null: return null;
                case ApiCodes.Boolean: return s.Bits != 0 ? True : False;
                case ApiCodes.Char: return (char)s.Bits;
                case ApiCodes.Byte: return (byte)s.Bits;
                case ApiCodes.Int16: return (short)s.Bits;
                case ApiCodes.Int32: return (int)s.Bits;
                case ApiCodes.Int64: return s.Bits;
                case ApiCodes.Single:
                {
                    int bits = (int)s.Bits;
                    return *(float*)&bits;
                }
                case ApiCodes.Double:
                {
                    long bits = s.Bits;
                    return *(double*)&bits;
                }
                case ApiCodes.Decimal:
                    return new decimal((int)s.Bits, (int)(s.Bits >> 32), (int)s.Extra, ((s.Extra >> 40) & 1) != 0,
                                       (byte)(s.Extra >> 32));
                case ApiCodes.DateTime: return DateTimeOf(s.Bits, (DateTimeKind)s.Count);
                case ApiCodes.DateTimeOffset: return new DateTimeOffset(s.Bits, TimeSpan.FromMinutes(s.Count));
                case ApiCodes.TimeSpan: return new TimeSpan(s.Bits);
                case ApiCodes.DateOnly: return RuntimeDates.FromDayNumber((int)s.Bits);
                case ApiCodes.String: return Text(ref s);
                case ApiCodes.HeldObject: return RootPages.Get((int)s.Data);
                case ApiCodes.Callback: return new JavaCallback((IntPtr)s.Data, s.Count);
                case ApiCodes.BooleanArray:
                case ApiCodes.CharArray:
                case ApiCodes.ByteArray:
                case ApiCodes.Int16Array:
                case ApiCodes.Int32Array:
                case ApiCodes.Int64Array:
                case ApiCodes.SingleArray:
                case ApiCodes.DoubleArray:
                    if (s.Extra == -1) return TakePrepared(ref s);
                    break;
            }
            switch (s.Tag)
            {
                case ApiCodes.BooleanArray: return Copy(new bool[s.Count], s);
                case ApiCodes.CharArray: return Copy(new char[s.Count], s);
                case ApiCodes.ByteArray: return Copy(new byte[s.Count], s);
                case ApiCodes.Int16Array: return Copy(new short[s.Count], s);
                case ApiCodes.Int32Array: return Copy(new int[s.Count], s);
                case ApiCodes.Int64Array: return Copy(new long[s.Count], s);
                case ApiCodes.SingleArray: return Copy(new float[s.Count], s);
                case ApiCodes.DoubleArray: return Copy(new double[s.Count], s);
                case ApiCodes.StringArray: return Strings((char*)s.Data, s.Count);
                case ApiCodes.HeldArray: return HeldArray((long*)s.Data, s.Count);
            }
            throw new ArgumentException("bexil: an argument of unknown tag " + s.Tag);
        }

        // A text argument's string: the slot's chars, copied.
        static string Text(ref ApiSlot s)
        {
            return s.Count == 0 ? string.Empty : new string((char*)s.Data, 0, s.Count);
        }

        // The same for a compiled call, which has the slot's address.
        static string SlotText(ApiSlot* s)
        {
            return Text(ref *s);
        }

        // The array PrepareArrays made, which the native side has filled; unpinned now.
        static Array TakePrepared(ref ApiSlot s)
        {
            GCHandle pin = GCHandle.FromIntPtr((IntPtr)s.Bits);
            var array = (Array)pin.Target;
            pin.Free();
            s.Bits = 0;
            return array;
        }

        // Large arrays are copied by the native side straight from Java into
        // the .NET array (made without zeroing where the runtime can), pinned
        // meanwhile: one copy instead of two.
        internal static void PrepareArrays(ApiSlot* slots, int count)
        {
            try
            {
                for (int i = 0; i < count; i++)
                {
                    if (slots[i].Extra != -1) continue;
                    Array array = NewArray(slots[i].Tag, slots[i].Count);
                    GCHandle pin = GCHandle.Alloc(array, GCHandleType.Pinned);
                    slots[i].Bits = (long)GCHandle.ToIntPtr(pin);
                    slots[i].Data = (long)pin.AddrOfPinnedObject();
                }
            }
            catch (Exception)
            {
                ReleaseArrays(slots, count);
                throw;
            }
        }

        internal static void ReleaseArrays(ApiSlot* slots, int count)
        {
            for (int i = 0; i < count; i++)
            {
                if (slots[i].Extra != -1 || slots[i].Bits == 0) continue;
                GCHandle.FromIntPtr((IntPtr)slots[i].Bits).Free();
                slots[i].Bits = 0;
            }
        }

        static Array NewArray(int tag, int n)
        {
            switch (tag)
            {
                case ApiCodes.BooleanArray: return RuntimeArrays.Uninitialized<bool>(n);
                case ApiCodes.CharArray: return RuntimeArrays.Uninitialized<char>(n);
                case ApiCodes.ByteArray: return RuntimeArrays.Uninitialized<byte>(n);
                case ApiCodes.Int16Array: return RuntimeArrays.Uninitialized<short>(n);
                case ApiCodes.Int32Array: return RuntimeArrays.Uninitialized<int>(n);
                case ApiCodes.Int64Array: return RuntimeArrays.Uninitialized<long>(n);
                case ApiCodes.SingleArray: return RuntimeArrays.Uninitialized<float>(n);
                case ApiCodes.DoubleArray: return RuntimeArrays.Uninitialized<double>(n);
            }
            throw new ArgumentException("bexil: no array of tag " + tag);
        }

        // A Local DateTime comes as its UTC ticks and is moved into .NET's local zone.
        static object DateTimeOf(long ticks, DateTimeKind kind)
        {
            if (kind == DateTimeKind.Local) return new DateTime(ticks, DateTimeKind.Utc).ToLocalTime();
            return new DateTime(ticks, kind);
        }

        static Array Copy(Array array, ApiSlot s)
        {
            if (array.Length == 0) return array;
            long bytes = (long)array.Length * ElementSize(s.Tag);
            switch (s.Tag)
            {
                case ApiCodes.BooleanArray: fixed (bool* p = (bool[])array) Buffer.MemoryCopy((void*)s.Data, p, bytes, bytes); break;
                case ApiCodes.CharArray: fixed (char* p = (char[])array) Buffer.MemoryCopy((void*)s.Data, p, bytes, bytes); break;
                case ApiCodes.ByteArray: fixed (byte* p = (byte[])array) Buffer.MemoryCopy((void*)s.Data, p, bytes, bytes); break;
                case ApiCodes.Int16Array: fixed (short* p = (short[])array) Buffer.MemoryCopy((void*)s.Data, p, bytes, bytes); break;
                case ApiCodes.Int32Array: fixed (int* p = (int[])array) Buffer.MemoryCopy((void*)s.Data, p, bytes, bytes); break;
                case ApiCodes.Int64Array: fixed (long* p = (long[])array) Buffer.MemoryCopy((void*)s.Data, p, bytes, bytes); break;
                case ApiCodes.SingleArray: fixed (float* p = (float[])array) Buffer.MemoryCopy((void*)s.Data, p, bytes, bytes); break;
                case ApiCodes.DoubleArray: fixed (double* p = (double[])array) Buffer.MemoryCopy((void*)s.Data, p, bytes, bytes); break;
            }
            return array;
        }

        static int ElementSize(int tag)
        {
            switch (tag)
            {
                case ApiCodes.BooleanArray: case ApiCodes.SByteArray: case ApiCodes.ByteArray: return 1;
                case ApiCodes.CharArray: case ApiCodes.Int16Array: return 2;
                case ApiCodes.Int32Array: case ApiCodes.SingleArray: return 4;
                default: return 8;
            }
        }

        // A string[] as the Java side packs it: each element's length in two
        // chars (high, low; all ones for null), then all the characters.
        static string[] Strings(char* packed, int count)
        {
            var strings = new string[count];
            char* text = packed + 2 * count;
            for (int i = 0; i < count; i++)
            {
                int length = (packed[2 * i] << 16) | packed[2 * i + 1];
                if (length < 0) continue;
                strings[i] = new string(text, 0, length);
                text += length;
            }
            return strings;
        }

        // Held objects by their records (-1 for null), as an array of the
        // elements' nearest common class: Account[] for accounts, object[]
        // when they share none but object, when there are none, or when a
        // value type would have to hold a null.
        static Array HeldArray(long* records, int count)
        {
            var items = new object[count];
            Type common = null;
            bool anyNull = false;
            for (int i = 0; i < count; i++)
            {
                object o = records[i] < 0 ? null : RootPages.Get((int)records[i]);
                items[i] = o;
                if (o == null)
                {
                    anyNull = true;
                    continue;
                }
                if (common == null) common = o.GetType();
                else while (!common.IsInstanceOfType(o)) common = common.BaseType;
            }
            if (common == null || common == typeof(object) || (anyNull && common.IsValueType)) return items;
            Array typed = Array.CreateInstance(common, count);
            Array.Copy(items, typed, count);
            return typed;
        }

        // --- Results ------------------------------------------------------------

        // The result of a call for the request: into the result record when
        // held, else into the result slot, its text or elements into area when
        // they fit (More, with the bytes needed, when not: the value waits
        // here for Deliver). Held elements always wait for their records.
        internal static int Encode(object r, int request, ApiFrame* f, byte* area, int capacity, int resultRecord)
        {
            ApiSlot* slot = &f->Result;
            slot->Count = 0;
            if (ReferenceEquals(r, NoValue))
            {
                // A void method's: null when held, else a null that says it was void.
                if (request == ApiCodes.Held) r = null;
                else
                {
                    slot->Tag = ApiCodes.Null;
                    slot->Count = 1;
                    return ApiCodes.Done;
                }
            }
            switch (request)
            {
                case ApiCodes.Void:
                    slot->Tag = ApiCodes.Null;
                    return ApiCodes.Done;
                case ApiCodes.Held:
                    RootPages.Set(resultRecord, r);
                    slot->Tag = ApiCodes.HeldObject;
                    slot->Count = r == null ? 1 : 0;
                    return ApiCodes.Done;
            }
            if (r == null)
            {
                slot->Tag = ApiCodes.Null;
                return ApiCodes.Done;
            }
            // A short text asked for as a value, the commonest payload: into the frame's names at once.
            var text = r as string;
            if (text != null && text.Length <= FrameChars && (request == ApiCodes.Value || request == ApiCodes.Natural))
                return TextInFrame(text, ApiCodes.String, f);
            if (request == ApiCodes.HeldArray)
            {
                var elements = r as Array;
                if (elements == null || elements.Rank != 1) return Other(r, f, area, capacity);
                pending = elements;
                slot->Tag = ApiCodes.HeldArray;
                slot->Count = elements.Length;
                f->Records = elements.Length;
                return ApiCodes.More;
            }
            if (EncodeScalar(r, slot)) return ApiCodes.Done;
            if ((request == ApiCodes.Value || request == ApiCodes.Natural) && r is Enum)
                return ApiEnums.Encode(r, f, area, capacity);
            int tag = TagOfPayload(r);
            if (!Takes(request, tag)) return Other(r, f, area, capacity);
            return Payload(r, tag, f, area, capacity);
        }

        // Whether a request takes a value with a payload of this tag: a text
        // for a value or any natural value, an array for its own kind (a
        // byte[] request also takes a System.SByte[], as a byte takes an
        // SByte) or for any natural value.
        static bool Takes(int request, int tag)
        {
            if (tag == ApiCodes.Other) return false;
            if (request == ApiCodes.Natural) return true;
            if (request == ApiCodes.Value) return tag == ApiCodes.String;
            return request == tag || (request == ApiCodes.ByteArray && tag == ApiCodes.SByteArray);
        }

        // A value that converts to no Java value: its type's name, for the Java side's error.
        static int Other(object r, ApiFrame* f, byte* area, int capacity)
        {
            return Payload(r.GetType().ToString(), ApiCodes.Other, f, area, capacity);
        }

        internal static bool EncodeScalar(object r, ApiSlot* s)
        {
            if (r is int) return Bits(s, ApiCodes.Int32, (int)r);
            if (r is bool) return Bits(s, ApiCodes.Boolean, (bool)r ? 1 : 0);
            if (r is long) return Bits(s, ApiCodes.Int64, (long)r);
            if (r is double)
            {
                double d = (double)r;
                return Bits(s, ApiCodes.Double, *(long*)&d);
            }
            if (r is string) return false;
            if (r is char) return Bits(s, ApiCodes.Char, (char)r);
            if (r is byte) return Bits(s, ApiCodes.Byte, (byte)r);
            if (r is sbyte) return Bits(s, ApiCodes.SByte, (sbyte)r);
            if (r is short) return Bits(s, ApiCodes.Int16, (short)r);
            if (r is ushort) return Bits(s, ApiCodes.UInt16, (ushort)r);
            if (r is uint) return Bits(s, ApiCodes.UInt32, (uint)r);
            if (r is ulong) return Bits(s, ApiCodes.UInt64, (long)(ulong)r);
            if (r is float)
            {
                float v = (float)r;
                return Bits(s, ApiCodes.Single, *(int*)&v);
            }
            if (r is decimal)
            {
                int[] parts = decimal.GetBits((decimal)r);
                s->Bits = (uint)parts[0] | ((long)parts[1] << 32);
                s->Extra = (uint)parts[2] | ((long)((parts[3] >> 16) & 0xFF) << 32) | ((long)(parts[3] < 0 ? 1 : 0) << 40);
                s->Tag = ApiCodes.Decimal;
                return true;
            }
            if (r is DateTime)
            {
                DateTime d = (DateTime)r;
                s->Tag = ApiCodes.DateTime;
                s->Bits = d.Ticks;
                s->Count = (int)d.Kind;
                s->Extra = d.Kind == DateTimeKind.Utc ? d.Ticks : d.ToUniversalTime().Ticks;
                return true;
            }
            if (r is DateTimeOffset)
            {
                DateTimeOffset d = (DateTimeOffset)r;
                s->Tag = ApiCodes.DateTimeOffset;
                s->Bits = d.Ticks;
                s->Count = (int)(d.Offset.Ticks / System.TimeSpan.TicksPerMinute);
                s->Extra = d.UtcTicks;
                return true;
            }
            if (r is TimeSpan) return Bits(s, ApiCodes.TimeSpan, ((TimeSpan)r).Ticks);
            int day;
            if (RuntimeDates.TryDayNumber(r, out day)) return Bits(s, ApiCodes.DateOnly, day);
            return false;
        }

        // A direct invoker's results, as EncodeScalar writes them (and a void
        // method's null that says it was void, as Encode writes it).
        static void WriteInt32(ApiSlot* s, int v) { Write(s, ApiCodes.Int32, v); }
        static void WriteInt64(ApiSlot* s, long v) { Write(s, ApiCodes.Int64, v); }
        static void WriteBoolean(ApiSlot* s, bool v) { Write(s, ApiCodes.Boolean, v ? 1 : 0); }
        static void WriteDouble(ApiSlot* s, double v) { Write(s, ApiCodes.Double, *(long*)&v); }
        static void WriteVoid(ApiSlot* s)
        {
            s->Tag = ApiCodes.Null;
            s->Count = 1;
        }

        static void Write(ApiSlot* s, int tag, long bits)
        {
            s->Count = 0;
            Bits(s, tag, bits);
        }

        static bool Bits(ApiSlot* s, int tag, long bits)
        {
            s->Tag = tag;
            s->Bits = bits;
            return true;
        }

        // The tag of a value that travels with a payload: a string or an array
        // of a Java array's kind, by its exact type (the runtime casts a
        // UInt16[] to Int16[], an SByte[] to Byte[], which would not be exact).
        static int TagOfPayload(object r)
        {
            if (r is string) return ApiCodes.String;
            Type t = r.GetType();
            if (!t.IsArray) return ApiCodes.Other;
            if (t == typeof(byte[])) return ApiCodes.ByteArray;
            if (t == typeof(int[])) return ApiCodes.Int32Array;
            if (t == typeof(double[])) return ApiCodes.DoubleArray;
            if (t == typeof(string[])) return ApiCodes.StringArray;
            if (t == typeof(long[])) return ApiCodes.Int64Array;
            if (t == typeof(short[])) return ApiCodes.Int16Array;
            if (t == typeof(float[])) return ApiCodes.SingleArray;
            if (t == typeof(char[])) return ApiCodes.CharArray;
            if (t == typeof(bool[])) return ApiCodes.BooleanArray;
            if (t == typeof(sbyte[])) return ApiCodes.SByteArray;
            return ApiCodes.Other;
        }

        internal static int Payload(object r, int tag, ApiFrame* f, byte* area, int capacity)
        {
            var text = r as string;
            if (text != null && text.Length <= FrameChars) return TextInFrame(text, tag, f);
            long bytes = PayloadBytes(r, tag);
            f->Result.Tag = tag == ApiCodes.SByteArray ? ApiCodes.ByteArray : tag;
            f->Result.Count = Elements(r, tag);
            f->Bytes = bytes;
            f->Records = 0; // a failure before on this thread's frame left its count here
            f->Result.Extra = 0;
            if (bytes > capacity)
            {
                pending = r;
                pendingTag = tag;
                return ApiCodes.More;
            }
            WritePayload(r, tag, area);
            return ApiCodes.Done;
        }

        // A short text (a String's or an Other's type name) goes into the
        // frame's names, which the call has read already (Extra 1): the Java
        // side makes its string with no JNI call.
        static int TextInFrame(string text, int tag, ApiFrame* f)
        {
            f->Result.Tag = tag;
            f->Result.Count = text.Length;
            f->Result.Extra = 1;
            f->Bytes = 2L * text.Length;
            f->Records = 0; // a failure before on this thread's frame left its count here
            CopyChars(text, f->Names);
            return ApiCodes.Done;
        }

        static int Elements(object r, int tag)
        {
            var s = r as string;
            return s != null ? s.Length : ((Array)r).Length;
        }

        static long PayloadBytes(object r, int tag)
        {
            if (tag == ApiCodes.String || tag == ApiCodes.Other) return 2L * ((string)r).Length;
            if (tag == ApiCodes.StringArray)
            {
                var strings = (string[])r;
                long chars = 2L * strings.Length;
                foreach (string s in strings) if (s != null) chars += s.Length;
                return 2 * chars;
            }
            return (long)((Array)r).Length * ElementSize(tag);
        }

        static void WritePayload(object r, int tag, byte* area)
        {
            switch (tag)
            {
                case ApiCodes.String:
                case ApiCodes.Other:
                    CopyChars((string)r, (char*)area);
                    return;
                case ApiCodes.StringArray:
                {
                    var strings = (string[])r;
                    char* packed = (char*)area;
                    char* text = packed + 2 * strings.Length;
                    for (int i = 0; i < strings.Length; i++)
                    {
                        string s = strings[i];
                        int length = s == null ? -1 : s.Length;
                        packed[2 * i] = (char)(length >> 16);
                        packed[2 * i + 1] = (char)length;
                        if (s == null) continue;
                        CopyChars(s, text);
                        text += s.Length;
                    }
                    return;
                }
                case ApiCodes.BooleanArray:
                {
                    var flags = (bool[])r;
                    for (int i = 0; i < flags.Length; i++) area[i] = flags[i] ? (byte)1 : (byte)0;
                    return;
                }
            }
            var array = (Array)r;
            if (array.Length == 0) return;
            long bytes = (long)array.Length * ElementSize(tag);
            switch (tag)
            {
                case ApiCodes.CharArray: fixed (char* p = (char[])r) Buffer.MemoryCopy(p, area, bytes, bytes); break;
                case ApiCodes.SByteArray: fixed (sbyte* p = (sbyte[])r) Buffer.MemoryCopy(p, area, bytes, bytes); break;
                case ApiCodes.ByteArray: fixed (byte* p = (byte[])r) Buffer.MemoryCopy(p, area, bytes, bytes); break;
                case ApiCodes.Int16Array: fixed (short* p = (short[])r) Buffer.MemoryCopy(p, area, bytes, bytes); break;
                case ApiCodes.Int32Array: fixed (int* p = (int[])r) Buffer.MemoryCopy(p, area, bytes, bytes); break;
                case ApiCodes.Int64Array: fixed (long* p = (long[])r) Buffer.MemoryCopy(p, area, bytes, bytes); break;
                case ApiCodes.SingleArray: fixed (float* p = (float[])r) Buffer.MemoryCopy(p, area, bytes, bytes); break;
                case ApiCodes.DoubleArray: fixed (double* p = (double[])r) Buffer.MemoryCopy(p, area, bytes, bytes); break;
            }
        }

        internal static void CopyChars(string s, char* to)
        {
            int n = s.Length;
            if (n == 0) return;
            fixed (char* p = s)
            {
                // A short text by a loop of four chars at a time: Mono's block copy costs more below some size.
                if (n <= 64)
                {
                    int i = 0;
                    for (; i + 4 <= n; i += 4) *(long*)(to + i) = *(long*)(p + i);
                    for (; i < n; i++) to[i] = p[i];
                    return;
                }
                Buffer.MemoryCopy(p, to, 2L * n, 2L * n);
            }
        }

        // The result that waits on this thread for Deliver: a payload too
        // large for the area, or an array whose elements need records.
        [ThreadStatic] static object pending;
        [ThreadStatic] static int pendingTag;

        internal static bool HasPending { get { return pending != null; } }

        // Writes the waiting result into area (of at least the bytes asked
        // for), or each element into its record (record -1: a null element,
        // whose record is not used). Nothing waits after.
        internal static int Deliver(ApiFrame* f, byte* area, long capacity, int* records, int recordCount)
        {
            object r = pending;
            pending = null;
            if (r == null) return ApiCodes.Done;
            if (records == null)
            {
                if (capacity >= PayloadBytes(r, pendingTag)) WritePayload(r, pendingTag, area);
                return ApiCodes.Done;
            }
            var elements = (Array)r;
            for (int i = 0; i < recordCount && i < elements.Length; i++)
            {
                object e = elements.GetValue(i);
                if (e == null) records[i] = -1;
                else RootPages.Set(records[i], e);
            }
            return ApiCodes.Done;
        }

        // Lets the waiting result go.
        internal static void Drop() { pending = null; }
    }
}
