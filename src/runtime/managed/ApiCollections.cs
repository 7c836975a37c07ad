using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;

namespace Bexil.Runtime
{
    // Collections for the Java side in arrays, many elements per crossing:
    // an enumeration read in batches (Enumerate, then Next until a batch
    // comes back short), a whole sequence in one array (CopyAll), and a
    // dictionary's keys and values from one snapshot (CopyMap, then
    // TakeValues). The array's kind is the Java element type's (an array
    // tag; HeldArray holds each element); an element is taken only as the
    // Java type takes a result: exactly (int takes Int32, Int16, UInt16,
    // Byte, SByte; a String also takes an enum's name), else the batch
    // fails naming the element. A sequence of exactly the Java type's own
    // .NET type (IEnumerable<int> for int) is read without boxing.
    static class ApiCollections
    {
        // An enumeration under way, held by the Java side.
        sealed class Batches
        {
            readonly IEnumerable source;
            Reader reader;
            bool done;

            internal Batches(IEnumerable source) { this.source = source; }

            internal Array Next(int kind, int max)
            {
                if (done) return Reader.Empty(kind);
                if (reader == null) reader = Reader.For(source, kind);
                else if (reader.Kind != kind) throw new ArgumentException("bexil: an enumeration's batches change their kind");
                Array batch = reader.Read(max);
                if (batch.Length < max)
                {
                    done = true;
                    reader.Dispose();
                }
                return batch;
            }
        }

        internal static object Enumerate(object target)
        {
            return new Batches(Sequence(target));
        }

        internal static Array Next(object batches, int kind, int max)
        {
            var b = batches as Batches;
            if (b == null) throw new ArgumentException("bexil: not an enumeration under way");
            if (max < 1) throw new ArgumentException("bexil: a batch of " + max + " elements");
            return b.Next(kind, max);
        }

        internal static Array CopyAll(object target, int kind)
        {
            Reader r = Reader.For(Sequence(target), kind);
            try
            {
                return r.Read(int.MaxValue);
            }
            finally
            {
                r.Dispose();
            }
        }

        [ThreadStatic] static Array pendingValues;

        // The keys of a snapshot of the dictionary; its values wait on this thread for TakeValues.
        internal static Array CopyMap(object target, int keyKind, int valueKind)
        {
            var keys = new List<object>();
            var values = new List<object>();
            Pairs(target, keys, values);
            Array k = Converted(keys, keyKind, "key");
            pendingValues = null;
            Array v = Converted(values, valueKind, "value");
            pendingValues = v;
            return k;
        }

        internal static Array TakeValues()
        {
            Array v = pendingValues;
            pendingValues = null;
            if (v == null) throw new InvalidOperationException("bexil: no dictionary's values wait");
            return v;
        }

        static IEnumerable Sequence(object target)
        {
            var e = target as IEnumerable;
            if (e == null)
                throw new InvalidCastException(target.GetType() + " is not a System.Collections.IEnumerable: it has no " +
                                               "elements to enumerate");
            return e;
        }

        // Each entry's key and value: of an IDictionary through its own
        // enumerator, else of a sequence of KeyValuePair<K, V>.
        static void Pairs(object target, List<object> keys, List<object> values)
        {
            var d = target as IDictionary;
            if (d != null)
            {
                IDictionaryEnumerator e = d.GetEnumerator();
                try
                {
                    while (Moves(e))
                    {
                        DictionaryEntry entry = e.Entry;
                        keys.Add(entry.Key);
                        values.Add(entry.Value);
                    }
                }
                finally
                {
                    var disposable = e as IDisposable;
                    if (disposable != null) disposable.Dispose();
                }
                return;
            }
            Type pair = PairType(target.GetType());
            if (pair == null)
                throw new InvalidCastException(target.GetType() + " is neither a System.Collections.IDictionary nor a " +
                                               "sequence of KeyValuePair<K, V>");
            PropertyInfo key = pair.GetProperty("Key"), value = pair.GetProperty("Value");
            IEnumerator items = ((IEnumerable)target).GetEnumerator();
            try
            {
                while (Moves(items))
                {
                    object item = items.Current;
                    keys.Add(key.GetValue(item, null));
                    values.Add(value.GetValue(item, null));
                }
            }
            finally
            {
                var disposable = items as IDisposable;
                if (disposable != null) disposable.Dispose();
            }
        }

        static Type PairType(Type t)
        {
            foreach (Type i in t.GetInterfaces())
            {
                if (!i.IsGenericType || i.GetGenericTypeDefinition() != typeof(IEnumerable<>)) continue;
                Type element = i.GetGenericArguments()[0];
                if (element.IsGenericType && element.GetGenericTypeDefinition() == typeof(KeyValuePair<,>)) return element;
            }
            return null;
        }

        // MoveNext, what it raises raised as the collection's own.
        static bool Moves(IEnumerator e)
        {
            try
            {
                return e.MoveNext();
            }
            catch (Exception x)
            {
                throw new Raised(x);
            }
        }

        static Array Converted(List<object> items, int kind, string what)
        {
            Array a = Reader.NewArray(kind, items.Count);
            for (int i = 0; i < items.Count; i++) Reader.Store(a, kind, i, items[i], what, i);
            return a;
        }

        // Reads a sequence into arrays of one kind.
        abstract class Reader
        {
            internal readonly int Kind;

            protected Reader(int kind) { Kind = kind; }

            // Up to max elements; fewer only at the end.
            internal abstract Array Read(int max);
            internal abstract void Dispose();

            internal static Reader For(IEnumerable source, int kind)
            {
                switch (kind)
                {
                    case ApiCodes.Int32Array: return Typed<int>.Of(source, kind) ?? new Converting(source, kind);
                    case ApiCodes.Int64Array: return Typed<long>.Of(source, kind) ?? new Converting(source, kind);
                    case ApiCodes.DoubleArray: return Typed<double>.Of(source, kind) ?? new Converting(source, kind);
                    case ApiCodes.StringArray: return Typed<string>.Of(source, kind) ?? new Converting(source, kind);
                    case ApiCodes.Int16Array: return Typed<short>.Of(source, kind) ?? new Converting(source, kind);
                    case ApiCodes.ByteArray: return Typed<byte>.Of(source, kind) ?? new Converting(source, kind);
                    case ApiCodes.SingleArray: return Typed<float>.Of(source, kind) ?? new Converting(source, kind);
                    case ApiCodes.CharArray: return Typed<char>.Of(source, kind) ?? new Converting(source, kind);
                    case ApiCodes.BooleanArray: return Typed<bool>.Of(source, kind) ?? new Converting(source, kind);
                    case ApiCodes.HeldArray: return new Converting(source, kind);
                }
                throw new ArgumentException("bexil: no array of kind " + kind + " for elements");
            }

            internal static Array Empty(int kind) { return NewArray(kind, 0); }

            internal static Array NewArray(int kind, int n)
            {
                switch (kind)
                {
                    case ApiCodes.Int32Array: return new int[n];
                    case ApiCodes.Int64Array: return new long[n];
                    case ApiCodes.DoubleArray: return new double[n];
                    case ApiCodes.StringArray: return new string[n];
                    case ApiCodes.Int16Array: return new short[n];
                    case ApiCodes.ByteArray: return new byte[n];
                    case ApiCodes.SingleArray: return new float[n];
                    case ApiCodes.CharArray: return new char[n];
                    case ApiCodes.BooleanArray: return new bool[n];
                    case ApiCodes.HeldArray: return new object[n];
                }
                throw new ArgumentException("bexil: no array of kind " + kind + " for elements");
            }

            // Element i, as the Java element type takes it; position counts from the sequence's start.
            internal static void Store(Array a, int kind, int i, object v, string what, int position)
            {
                switch (kind)
                {
                    case ApiCodes.HeldArray:
                        ((object[])a)[i] = v;
                        return;
                    case ApiCodes.StringArray:
                        if (v != null && !(v is string) && !(v is Enum)) break;
                        ((string[])a)[i] = v == null ? null : v.ToString();
                        return;
                    case ApiCodes.BooleanArray:
                        if (!(v is bool)) break;
                        ((bool[])a)[i] = (bool)v;
                        return;
                    case ApiCodes.CharArray:
                        if (!(v is char)) break;
                        ((char[])a)[i] = (char)v;
                        return;
                    case ApiCodes.DoubleArray:
                        if (v is double || v is float)
                        {
                            ((double[])a)[i] = Convert.ToDouble(v);
                            return;
                        }
                        break;
                    case ApiCodes.SingleArray:
                        if (v is float)
                        {
                            ((float[])a)[i] = (float)v;
                            return;
                        }
                        break;
                }
                long whole;
                int rank = WholeRank(v, out whole);
                if (rank > 0 && rank <= MaxRank(kind))
                {
                    switch (kind)
                    {
                        case ApiCodes.Int32Array: ((int[])a)[i] = (int)whole; return;
                        case ApiCodes.Int64Array: ((long[])a)[i] = whole; return;
                        case ApiCodes.Int16Array: ((short[])a)[i] = (short)whole; return;
                        case ApiCodes.ByteArray: ((byte[])a)[i] = (byte)whole; return;
                        case ApiCodes.SingleArray: ((float[])a)[i] = whole; return;
                        case ApiCodes.DoubleArray: ((double[])a)[i] = whole; return;
                    }
                }
                throw new InvalidCastException("the " + what + " at " + position + " is " +
                                               (v == null ? "null" : "a " + v.GetType()) + ", which is no Java " +
                                               JavaName(kind) + "; ask for NetObject to hold each one");
            }

            // A whole number's value and its type's rank: SByte and Byte 1,
            // Int16 2, UInt16 3, Int32 4, UInt32 5, Int64 6; 0 for other values.
            static int WholeRank(object v, out long whole)
            {
                whole = 0;
                if (v is int) { whole = (int)v; return 4; }
                if (v is long) { whole = (long)v; return 6; }
                if (v is short) { whole = (short)v; return 2; }
                if (v is byte) { whole = (byte)v; return 1; }
                if (v is sbyte) { whole = (sbyte)v; return 1; }
                if (v is ushort) { whole = (ushort)v; return 3; }
                if (v is uint) { whole = (uint)v; return 5; }
                return 0;
            }

            // The widest whole number an element of the Java type holds exactly, by rank.
            static int MaxRank(int kind)
            {
                switch (kind)
                {
                    case ApiCodes.ByteArray: return 1;
                    case ApiCodes.Int16Array: return 2;
                    case ApiCodes.SingleArray: return 3;
                    case ApiCodes.Int32Array: return 4;
                    case ApiCodes.DoubleArray: return 5;
                    case ApiCodes.Int64Array: return 6;
                }
                return 0;
            }

            static string JavaName(int kind)
            {
                switch (kind)
                {
                    case ApiCodes.Int32Array: return "int";
                    case ApiCodes.Int64Array: return "long";
                    case ApiCodes.DoubleArray: return "double";
                    case ApiCodes.StringArray: return "String";
                    case ApiCodes.Int16Array: return "short";
                    case ApiCodes.ByteArray: return "byte";
                    case ApiCodes.SingleArray: return "float";
                    case ApiCodes.CharArray: return "char";
                    default: return "boolean";
                }
            }
        }

        // A sequence of exactly T, with no boxing.
        sealed class Typed<T> : Reader
        {
            readonly IEnumerator<T> e;

            Typed(IEnumerator<T> e, int kind) : base(kind) { this.e = e; }

            internal static Reader Of(IEnumerable source, int kind)
            {
                var typed = source as IEnumerable<T>;
                // The runtime lets a uint[] (or an enum's array) pass as an int[]: only T's own arrays are T's.
                if (typed == null || (source is Array && source.GetType().GetElementType() != typeof(T))) return null;
                IEnumerator<T> e;
                try
                {
                    e = typed.GetEnumerator();
                }
                catch (Exception x)
                {
                    throw new Raised(x);
                }
                return new Typed<T>(e, kind);
            }

            internal override Array Read(int max)
            {
                var items = new T[Math.Min(max, 1024)];
                int n = 0;
                try
                {
                    while (n < max && e.MoveNext())
                    {
                        if (n == items.Length) Array.Resize(ref items, (int)Math.Min((long)max, 2L * n));
                        items[n++] = e.Current;
                    }
                }
                catch (Exception x)
                {
                    throw new Raised(x);
                }
                if (n < items.Length) Array.Resize(ref items, n);
                return items;
            }

            internal override void Dispose() { e.Dispose(); }
        }

        // Any sequence, each element converted as the Java type takes it.
        sealed class Converting : Reader
        {
            readonly IEnumerator e;
            int index;

            internal Converting(IEnumerable source, int kind) : base(kind)
            {
                try
                {
                    e = source.GetEnumerator();
                }
                catch (Exception x)
                {
                    throw new Raised(x);
                }
            }

            internal override Array Read(int max)
            {
                var items = new List<object>(Math.Min(max, 1024));
                try
                {
                    while (items.Count < max && e.MoveNext()) items.Add(e.Current);
                }
                catch (Exception x)
                {
                    throw new Raised(x);
                }
                Array a = NewArray(Kind, items.Count);
                for (int i = 0; i < items.Count; i++) Store(a, Kind, i, items[i], "element", index + i);
                index += items.Count;
                return a;
            }

            internal override void Dispose()
            {
                var d = e as IDisposable;
                if (d != null) d.Dispose();
            }
        }
    }
}
