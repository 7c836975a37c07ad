using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using Bexil.Runtime.Binding;

namespace Bexil.Runtime
{
    // What a Java API call says beside its arguments, in a text in its last
    // slot (org.orvane.net.api.CallOptions writes it): a generic method's
    // type arguments, the extension scope, and the arguments that are no
    // plain values: holders for ref and out parameters, and enum constants
    // by name. Each number is one char:
    //   type arguments: count, then each name's length and chars
    //   scope: its number in two chars (0: the receiver's assembly alone)
    //   marks: count, then each argument's position and kind:
    //     'r' a holder whose value's type is its type
    //     'o' a holder with no type (takes any ref or out parameter)
    //     't' a holder of the named type (name's length and chars follow)
    //     'e' an enum constant by its name (the slot holds the name)
    //     'y' a System.Type (the slot holds its assembly-qualified name)
    // Parsed once per text and kept: a site's options are one object, so
    // call sites compare them by identity.
    sealed class ApiCallOptions
    {
        internal readonly string Text;
        internal readonly Type[] TypeArguments;     // null: inferred
        internal readonly ExtensionScope Scope;
        internal readonly int[] Marked;             // argument positions
        internal readonly Type[] MarkedTypes;       // the binder's argument type at each; null: the value's by-ref type
        internal readonly bool HasHolders;
        internal readonly int[] TypeValues;         // positions whose text names the System.Type to pass

        ApiCallOptions(string text, Type[] typeArguments, ExtensionScope scope, int[] marked, Type[] markedTypes,
                       bool hasHolders, int[] typeValues)
        {
            TypeValues = typeValues;
            Text = text;
            TypeArguments = typeArguments;
            Scope = scope;
            Marked = marked;
            MarkedTypes = markedTypes;
            HasHolders = hasHolders;
        }

        // A call without options: the receiver's assembly is its extension scope.
        internal static readonly ApiCallOptions None =
            new ApiCallOptions("", null, ExtensionScope.OfReceiverAssembly, new int[0], new Type[0], false, new int[0]);

        [ThreadStatic] static ApiCallOptions last;
        static readonly ConcurrentDictionary<string, ApiCallOptions> Parsed = new ConcurrentDictionary<string, ApiCallOptions>();

        internal static unsafe ApiCallOptions Of(ref ApiSlot slot)
        {
            if (slot.Tag != ApiCodes.String) throw new ArgumentException("bexil: a call's options are not a text");
            var chars = (char*)slot.Data;
            int n = slot.Count;
            ApiCallOptions o = last;
            if (o != null && PlanCache.SameText(o.Text, chars, n)) return o;
            string text = new string(chars, 0, n);
            if (!Parsed.TryGetValue(text, out o))
            {
                o = Parse(text);
                LookupCache.Remember(Parsed, text, o);
            }
            last = o;
            return o;
        }

        static ApiCallOptions Parse(string text)
        {
            var r = new Reader(text);
            Type[] typeArguments = null;
            int count = r.Number();
            if (count > 0)
            {
                typeArguments = new Type[count];
                for (int i = 0; i < count; i++) typeArguments[i] = ApiTypes.Named(null, r.Text());
            }
            ExtensionScope scope = Scopes.Get((r.Number() << 16) | r.Number());
            int marks = r.Number();
            var marked = new int[marks];
            var types = new Type[marks];
            bool holders = false;
            var typeValues = new List<int>();
            for (int i = 0; i < marks; i++)
            {
                marked[i] = r.Number();
                char kind = (char)r.Number();
                switch (kind)
                {
                    case 'r':
                        holders = true;
                        break;
                    case 'o':
                        holders = true;
                        types[i] = CallBinder.OutHolder;
                        break;
                    case 't':
                        holders = true;
                        types[i] = ApiTypes.Named(null, r.Text()).MakeByRefType();
                        break;
                    case 'e':
                        types[i] = ArgumentKinds.EnumName;
                        break;
                    case 'y':
                        types[i] = typeof(Type);
                        typeValues.Add(marked[i]);
                        break;
                    default:
                        throw new ArgumentException("bexil: no argument mark " + kind);
                }
            }
            if (!r.AtEnd) throw new ArgumentException("bexil: a call's options run on past their marks");
            return new ApiCallOptions(text, typeArguments, scope, marked, types, holders, typeValues.ToArray());
        }

        // The System.Type objects that arguments marked 'y' name, in their places.
        internal void ResolveTypes(object[] args)
        {
            foreach (int at in TypeValues) args[at] = ApiTypes.Named(null, (string)args[at]);
        }

        // The binder's type of each argument: the value's run-time type, a
        // holder's by-ref type, or a marker.
        internal void MarkTypes(object[] args, Type[] types)
        {
            for (int i = 0; i < Marked.Length; i++)
            {
                int at = Marked[i];
                Type t = MarkedTypes[i];
                if (t == null) t = args[at] == null ? CallBinder.OutHolder : args[at].GetType().MakeByRefType();
                types[at] = t;
            }
        }

        sealed class Reader
        {
            readonly string s;
            int at;

            internal Reader(string s) { this.s = s; }

            internal bool AtEnd { get { return at == s.Length; } }

            internal int Number()
            {
                if (at >= s.Length) throw new ArgumentException("bexil: a call's options end early");
                return s[at++];
            }

            internal string Text()
            {
                int n = Number();
                if (at + n > s.Length) throw new ArgumentException("bexil: a call's options end early");
                string t = s.Substring(at, n);
                at += n;
                return t;
            }
        }

        // The extension scopes the Java side made: each made once for its
        // classes and kept, numbered from 1, so calls name it by its number.
        internal static class Scopes
        {
            static readonly object Lock = new object();
            static readonly List<ExtensionScope> All = new List<ExtensionScope>();
            static readonly Dictionary<string, int> ByClasses = new Dictionary<string, int>();

            internal static ExtensionScope Get(int id)
            {
                if (id == 0) return ExtensionScope.OfReceiverAssembly;
                lock (Lock)
                {
                    if (id < 1 || id > All.Count) throw new ArgumentException("bexil: no extension scope " + id);
                    return All[id - 1];
                }
            }

            // The number of the scope of these static classes (an assembly
            // stands for its public static classes that hold extension methods),
            // searched before the receiver's assembly.
            internal static int Register(object[] entries)
            {
                var classes = new List<Type>();
                if (entries.Length % 2 != 0) throw new ArgumentException("bexil: an extension scope's entries come in pairs");
                for (int i = 0; i < entries.Length; i += 2)
                {
                    var a = entries[i] as Assembly;
                    if (ReferenceEquals(a, null)) throw new ArgumentException("bexil: an extension scope names no assembly");
                    var name = entries[i + 1] as string;
                    if (name == null)
                    {
                        foreach (Type c in Candidates.ExtensionClassesOf(a))
                            if (!classes.Contains(c)) classes.Add(c);
                        continue;
                    }
                    Type t = ApiTypes.Named(a, name);
                    if (!classes.Contains(t)) classes.Add(t);
                }
                var key = new StringBuilder();
                foreach (Type c in classes) key.Append(c.AssemblyQualifiedName).Append('\n');
                lock (Lock)
                {
                    int id;
                    if (ByClasses.TryGetValue(key.ToString(), out id)) return id;
                    All.Add(new ExtensionScope(classes.ToArray(), true));
                    id = All.Count;
                    ByClasses[key.ToString()] = id;
                    return id;
                }
            }
        }
    }
}
