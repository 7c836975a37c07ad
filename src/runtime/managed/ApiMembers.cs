using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;

namespace Bexil.Runtime
{
    // The members and types the Java API's calls name, found as the natives
    // find them (MethodSelection: by the arguments' run-time types, else with
    // optional parameters left out, else the only method of that name when it
    // takes the arguments), remembered in the same call-site table under a
    // qualifier of their own, and called through the same compiled invokers.
    // A name that finds nothing is a clear error naming what was asked and
    // the candidates of that name, raised before any reflection error.
    // Properties, and then fields, are found by name; a null argument takes
    // a parameter of a reference or nullable type.
    static unsafe class ApiMembers
    {
        const BindingFlags Public = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static;

        // The qualifier of the API's sites, which keeps them apart from the
        // natives': no method or class key of the natives has a qualifier, and
        // their property keys (whose qualifier is a caller's type name) have
        // no argument types, where every member site here has some (none),
        // and are owned by a type, where a type site here is owned by an assembly.
        // Properties and fields have a qualifier of their own: the key of a
        // property read is the key of a call of a method of that name with no
        // argument. (Creations have no name, types an assembly for owner.)
        const string Marker = "bexil.api";
        static readonly char* Qualifier = Pinned(Marker);
        static readonly int QualifierLength = Marker.Length;
        const string MemberMarker = "bexil.api.member";
        static readonly char* MemberQualifier = Pinned(MemberMarker);
        static readonly int MemberQualifierLength = MemberMarker.Length;

        // Slots whose type code is beyond every row of the natives' type
        // table, so a site's key is the values' own run-time types.
        const int KeySlotCount = 32;
        static readonly ArgumentSlot* KeySlots = RunTimeTypedSlots(KeySlotCount);

        [ThreadStatic] static CallSites.Site lastMethod;
        [ThreadStatic] static CallSites.Site lastMember;
        [ThreadStatic] static CallSites.Site lastType;
        [ThreadStatic] static CallSites.Site lastCreation;

        static char* Pinned(string s)
        {
            var p = (char*)Marshal.AllocHGlobal(2 * s.Length);
            for (int i = 0; i < s.Length; i++) p[i] = s[i];
            return p;
        }

        static ArgumentSlot* RunTimeTypedSlots(int count)
        {
            var slots = (ArgumentSlot*)Marshal.AllocHGlobal(sizeof(ArgumentSlot) * count);
            for (int i = 0; i < count; i++) slots[i] = new ArgumentSlot { Type = int.MaxValue, Record = -1 };
            return slots;
        }

        // Whether the arguments' run-time types are a site's key: not with a
        // null (no type) or a Java callback (which converts to a parameter's
        // delegate type, chosen by the candidates' parameters).
        static bool Keyable(object[] args)
        {
            if (args.Length > KeySlotCount) return false;
            for (int i = 0; i < args.Length; i++)
                if (args[i] == null || args[i] is JavaCallback) return false;
            return true;
        }

        static string Text(char* chars, int length) { return new string(chars, 0, length); }

        // --- Methods -------------------------------------------------------------

        // Calls the method of that name on target (null and isStatic for a
        // static call on type) that the arguments choose.
        internal static object Call(object target, Type type, bool isStatic, char* name, int nameLength, object[] args)
        {
            if (!Keyable(args))
            {
                MethodInfo m = WithNulls(type, isStatic, Text(name, nameLength), args);
                JavaCallbacks.Adapt(m, args);
                object made = Invoke(m, isStatic ? null : target, args);
                return m.ReturnType == typeof(void) ? ApiValues.NoValue : made;
            }
            CallSites.Site site = lastMethod;
            if (!IsSite(site, type, name, nameLength) || !site.TakesArgumentsOf(KeySlots, args))
                lastMethod = site = FindMethod(type, isStatic, name, nameLength, args);
            if (isStatic && !site.IsStatic) throw InstanceOnly("method", site.Member, type);
            object[] values = site.DefaultsFilled ? MethodSelection.FillDefaults((MethodBase)site.Member, args) : args;
            try
            {
                object r = site.Invoke(site.IsStatic ? null : target, values);
                return site.ReturnsVoid ? ApiValues.NoValue : r;
            }
            catch (TargetInvocationException e) when (e.InnerException != null)
            {
                throw new Raised(e.InnerException);
            }
        }

        const int MaxWholeNumbers = 8;

        // The method this thread called last, called again once compiled, when
        // its parameters are all int or long and the slots hold exactly those:
        // the numbers go to it from the slots, with no argument array and no
        // boxes. False, with nothing done, sends the call the whole way.
        internal static bool TryWholeNumbers(object target, Type type, bool isStatic, char* name, int nameLength,
                                             ApiSlot* slots, int count, out object result)
        {
            result = null;
            CallSites.Site site = lastMethod;
            if (site == null || count > MaxWholeNumbers) return false;
            CompiledInvokers.WholeInvoker whole = site.Whole;
            if (whole == null || site.Arguments.Length != count || (isStatic && !site.IsStatic) ||
                !IsSite(site, type, name, nameLength))
                return false;
            long* numbers = stackalloc long[MaxWholeNumbers];
            for (int i = 0; i < count; i++)
            {
                Type a = site.Arguments[i];
                int tag = slots[i].Tag;
                if (a == typeof(int) ? tag != ApiCodes.Int32 : tag != ApiCodes.Int64) return false;
                numbers[i] = slots[i].Bits;
            }
            try
            {
                object r = CompiledInvokers.Call(whole, site.IsStatic ? null : target, numbers);
                result = site.ReturnsVoid ? ApiValues.NoValue : r;
                return true;
            }
            catch (TargetInvocationException e) when (e.InnerException != null)
            {
                throw new Raised(e.InnerException);
            }
        }

        // Whether a site this thread used last is one of the API's for owner
        // and name: the qualifier is known by its instance, the name compared
        // four chars at a time (Mono's compiled loops cost more than the rest).
        static bool IsSite(CallSites.Site site, object owner, char* name, int nameLength, string marker = Marker)
        {
            return site != null && ReferenceEquals(site.Owner, owner) && ReferenceEquals(site.Qualifier, marker) &&
                   SameText(site.Name, name, nameLength);
        }

        static bool SameText(string s, char* chars, int length)
        {
            if (s == null) return length == 0;
            if (s.Length != length) return false;
            fixed (char* p = s)
            {
                int i = 0;
                for (; i + 4 <= length; i += 4)
                    if (*(long*)(p + i) != *(long*)(chars + i)) return false;
                for (; i < length; i++)
                    if (p[i] != chars[i]) return false;
            }
            return true;
        }

        static CallSites.Site FindMethod(Type type, bool isStatic, char* name, int nameLength, object[] args)
        {
            int hash = CallSites.HashOf(type, name, nameLength, Qualifier, QualifierLength, KeySlots, args);
            CallSites.Site site = CallSites.Find(hash, type, name, nameLength, Qualifier, QualifierLength, KeySlots, args);
            return site ?? LookUpMethod(hash, type, isStatic, Text(name, nameLength), args);
        }

        static CallSites.Site LookUpMethod(int hash, Type type, bool isStatic, string name, object[] args)
        {
            Type[] types = CallSites.TypesOf(KeySlots, args);
            MethodInfo m;
            try
            {
                m = Ops.GetMethodByTypes(type, name, types);
            }
            catch (AmbiguousMatchException)
            {
                throw Ambiguous("method", name, type, args, Candidates(type, name, isStatic));
            }
            bool defaults = false;
            if (m == null)
            {
                m = Ops.GetMethodWithDefaults(type, name, types);
                defaults = m != null;
            }
            List<MethodBase> candidates = Candidates(type, name, isStatic);
            if (m == null) m = OnlyOneThatTakes(candidates, args);
            // A generic definition cannot be called without type arguments: the
            // one other method that takes the arguments, as C# would choose.
            if (m != null && m.ContainsGenericParameters)
            {
                candidates.RemoveAll(c => c.IsGenericMethodDefinition);
                m = OnlyOneThatTakes(candidates, args);
                if (m == null)
                    throw new NotSupportedException(name + " of " + type + " is a generic method: the Java API cannot " +
                                                    "give it type arguments yet");
            }
            if (m == null) throw Missing(isStatic ? "static method" : "method", name, type, args, candidates);
            bool compilable = !defaults && CompiledInvokers.Fits(m, types);
            var made = new CallSites.Site(type, name, Marker, types, hash, m, m.GetParameters().Length,
                                          m.ReturnType == typeof(void), compilable);
            made.DefaultsFilled = defaults;
            return CallSites.Remember(made);
        }

        // The public methods of that name (static ones only for a static call).
        static List<MethodBase> Candidates(Type type, string name, bool staticOnly)
        {
            var found = new List<MethodBase>();
            foreach (MethodInfo m in type.GetMethods(Public))
                if (m.Name == name && (!staticOnly || m.IsStatic)) found.Add(m);
            return found;
        }

        // The one candidate with as many parameters as arguments that takes
        // each of them (as the runtime's call converts it), when there is one candidate.
        static MethodInfo OnlyOneThatTakes(List<MethodBase> candidates, object[] args)
        {
            if (candidates.Count != 1 || candidates[0].IsGenericMethodDefinition) return null;
            return TakesAll(candidates[0], args) ? (MethodInfo)candidates[0] : null;
        }

        // With a null argument there is no type to look up by: the one
        // candidate (or the one whose other parameters are the arguments' own
        // types) that takes every argument, null where its parameter can hold null.
        static MethodInfo WithNulls(Type type, bool isStatic, string name, object[] args)
        {
            List<MethodBase> candidates = Candidates(type, name, isStatic);
            MethodBase chosen = Choose(candidates, args);
            if (chosen == null) throw Missing(isStatic ? "static method" : "method", name, type, args, candidates);
            return (MethodInfo)chosen;
        }

        static MethodBase Choose(List<MethodBase> candidates, object[] args)
        {
            var takes = new List<MethodBase>();
            foreach (MethodBase m in candidates)
                if (!m.IsGenericMethodDefinition && TakesAll(m, args)) takes.Add(m);
            if (takes.Count == 1) return takes[0];
            MethodBase exact = null;
            int exactCount = 0;
            foreach (MethodBase m in takes)
            {
                if (!Exactly(m, args)) continue;
                exact = m;
                exactCount++;
            }
            if (exactCount == 1) return exact;
            if (takes.Count > 1) throw Ambiguous(Kind(takes[0]), takes[0].Name, takes[0].DeclaringType, args, takes);
            return null;
        }

        static bool TakesAll(MethodBase m, object[] args)
        {
            ParameterInfo[] ps = m.GetParameters();
            if (ps.Length != args.Length) return false;
            for (int i = 0; i < ps.Length; i++)
                if (!Takes(ps[i].ParameterType, args[i])) return false;
            return true;
        }

        static bool Exactly(MethodBase m, object[] args)
        {
            ParameterInfo[] ps = m.GetParameters();
            for (int i = 0; i < ps.Length; i++)
                if (args[i] != null && ps[i].ParameterType != args[i].GetType()) return false;
            return true;
        }

        // Whether a parameter of type p takes the value as a call through
        // reflection passes it: null for a reference or nullable type, an
        // instance of the type, or a primitive that widens to it.
        static bool Takes(Type p, object value)
        {
            if (p.IsByRef || p.IsPointer) return false;
            var callback = value as JavaCallback;
            if (callback != null) return callback.ConvertsTo(p);
            Type nullable = Nullable.GetUnderlyingType(p);
            if (value == null) return !p.IsValueType || nullable != null;
            if (p.IsInstanceOfType(value)) return true;
            Type target = nullable ?? p;
            if (target.IsInstanceOfType(value)) return true;
            Type from = value.GetType();
            return from.IsPrimitive && Widens(Type.GetTypeCode(from), target);
        }

        // The widening of one primitive to another that reflection's calls make.
        static bool Widens(TypeCode from, Type to)
        {
            if (!to.IsPrimitive || to.IsEnum) return false;
            TypeCode t = Type.GetTypeCode(to);
            switch (from)
            {
                case TypeCode.Char:
                    return t == TypeCode.UInt16 || t == TypeCode.UInt32 || t == TypeCode.Int32 || t == TypeCode.UInt64 ||
                           t == TypeCode.Int64 || t == TypeCode.Single || t == TypeCode.Double;
                case TypeCode.SByte:
                    return t == TypeCode.Int16 || t == TypeCode.Int32 || t == TypeCode.Int64 || t == TypeCode.Single ||
                           t == TypeCode.Double;
                case TypeCode.Byte:
                    return t == TypeCode.Char || t == TypeCode.UInt16 || t == TypeCode.Int16 || t == TypeCode.UInt32 ||
                           t == TypeCode.Int32 || t == TypeCode.UInt64 || t == TypeCode.Int64 || t == TypeCode.Single ||
                           t == TypeCode.Double;
                case TypeCode.Int16:
                    return t == TypeCode.Int32 || t == TypeCode.Int64 || t == TypeCode.Single || t == TypeCode.Double;
                case TypeCode.UInt16:
                    return t == TypeCode.UInt32 || t == TypeCode.Int32 || t == TypeCode.UInt64 || t == TypeCode.Int64 ||
                           t == TypeCode.Single || t == TypeCode.Double;
                case TypeCode.Int32:
                    return t == TypeCode.Int64 || t == TypeCode.Single || t == TypeCode.Double;
                case TypeCode.UInt32:
                    return t == TypeCode.UInt64 || t == TypeCode.Int64 || t == TypeCode.Single || t == TypeCode.Double;
                case TypeCode.Int64:
                case TypeCode.UInt64:
                    return t == TypeCode.Single || t == TypeCode.Double;
                case TypeCode.Single:
                    return t == TypeCode.Double;
            }
            return false;
        }

        static object Invoke(MethodBase m, object target, object[] args)
        {
            try
            {
                var c = m as ConstructorInfo;
                if (c != null) return c.Invoke(args);
                return m.Invoke(m.IsStatic ? null : target, args);
            }
            catch (TargetInvocationException e) when (e.InnerException != null)
            {
                throw new Raised(e.InnerException);
            }
        }

        // --- Constructors --------------------------------------------------------

        // A new object of type, by the constructor the arguments choose.
        // The type's facts are asked of the runtime only when a creation site
        // is made (Mono answers each through an internal call).
        internal static object Create(Type type, object[] args)
        {
            if (!Keyable(args))
            {
                CheckCreatable(type);
                var candidates = new List<MethodBase>(type.GetConstructors());
                MethodBase c = Choose(candidates, args);
                if (c == null) throw Missing("constructor", type.Name, type, args, candidates);
                JavaCallbacks.Adapt(c, args);
                return Invoke(c, null, args);
            }
            CallSites.Site site = lastCreation;
            if (!IsSite(site, type, null, 0) || !site.TakesArgumentsOf(KeySlots, args))
                lastCreation = site = FindConstructor(type, args);
            try
            {
                if (site.Compilable) return site.Invoke(null, args);
                // No constructor: a value type's default value.
                return site.Constructor != null ? site.Constructor.Invoke(args) : Activator.CreateInstance(type);
            }
            catch (TargetInvocationException e) when (e.InnerException != null)
            {
                throw new Raised(e.InnerException);
            }
        }

        static void CheckCreatable(Type type)
        {
            if (type.IsAbstract || type.IsInterface)
                throw new MissingMethodException("cannot create an object of " + type + ": it is " +
                                                 (type.IsInterface ? "an interface" : type.IsSealed ? "a static class" : "abstract"));
        }

        static CallSites.Site FindConstructor(Type type, object[] args)
        {
            int hash = CallSites.HashOf(type, null, 0, Qualifier, QualifierLength, KeySlots, args);
            CallSites.Site site = CallSites.Find(hash, type, null, 0, Qualifier, QualifierLength, KeySlots, args);
            if (site != null) return site;
            CheckCreatable(type);
            Type[] types = CallSites.TypesOf(KeySlots, args);
            ConstructorInfo c = type.GetConstructor(types);
            if (c == null && args.Length == 0 && type.IsValueType)
                return CallSites.Remember(new CallSites.Site(type, null, Marker, types, hash, type, 0, false, false));
            if (c == null) throw Missing("constructor", type.Name, type, args, new List<MethodBase>(type.GetConstructors()));
            var made = new CallSites.Site(type, null, Marker, types, hash, type, types.Length, false,
                                          CompiledInvokers.FitsConstructor(c, types));
            made.Constructor = c;
            return CallSites.Remember(made);
        }

        // --- Properties and fields -----------------------------------------------

        // The value of the property, or else the field, of that name.
        internal static object Get(object target, Type type, bool isStatic, char* name, int nameLength)
        {
            CallSites.Site site = FindMember(type, name, nameLength);
            var field = site.Member as FieldInfo;
            if (field != null)
            {
                if (isStatic && !field.IsStatic) throw InstanceOnly("field", field, type);
                return field.GetValue(field.IsStatic ? null : target);
            }
            var property = (PropertyInfo)site.Member;
            MethodInfo getter = property.GetGetMethod();
            if (getter == null) throw new MissingMethodException(property.Name + " of " + type + " has no public getter");
            if (isStatic && !getter.IsStatic) throw InstanceOnly("property", property, type);
            try
            {
                return site.Invoke(getter.IsStatic ? null : target, null);
            }
            catch (TargetInvocationException e) when (e.InnerException != null)
            {
                throw new Raised(e.InnerException);
            }
        }

        // Sets the property, or else the field, of that name.
        internal static void Set(object target, Type type, bool isStatic, char* name, int nameLength, object value)
        {
            CallSites.Site site = FindMember(type, name, nameLength);
            var field = site.Member as FieldInfo;
            if (field != null)
            {
                if (isStatic && !field.IsStatic) throw InstanceOnly("field", field, type);
                if (field.IsLiteral || field.IsInitOnly)
                    throw new FieldAccessException(field.Name + " of " + type + " is read-only");
                field.SetValue(field.IsStatic ? null : target, JavaCallbacks.Adapt(value, field.FieldType));
                return;
            }
            var property = (PropertyInfo)site.Member;
            MethodInfo setter = property.GetSetMethod();
            if (setter == null) throw new MissingMethodException(property.Name + " of " + type + " has no public setter");
            if (isStatic && !setter.IsStatic) throw InstanceOnly("property", property, type);
            try
            {
                site.Assign(setter.IsStatic ? null : target, JavaCallbacks.Adapt(value, property.PropertyType));
            }
            catch (TargetInvocationException e) when (e.InnerException != null)
            {
                throw new Raised(e.InnerException);
            }
        }

        static readonly object[] NoArguments = new object[0];

        static CallSites.Site FindMember(Type type, char* name, int nameLength)
        {
            CallSites.Site site = lastMember;
            if (IsSite(site, type, name, nameLength, MemberMarker)) return site;
            int hash = CallSites.HashOf(type, name, nameLength, MemberQualifier, MemberQualifierLength, KeySlots,
                                        NoArguments);
            site = CallSites.Find(hash, type, name, nameLength, MemberQualifier, MemberQualifierLength, KeySlots,
                                  NoArguments) ??
                   LookUpMember(hash, type, Text(name, nameLength));
            lastMember = site;
            return site;
        }

        // The property of that name declared nearest the type (one redeclared
        // with new hides its base's), else the public field.
        static CallSites.Site LookUpMember(int hash, Type type, string name)
        {
            // Lookups by name stop at a NUL on Mono: such a name finds nothing, as any missing name.
            if (name.IndexOf('\0') >= 0) throw MissingMember(name, type);
            MemberInfo member = null;
            for (Type t = type; t != null && member == null; t = t.BaseType)
            {
                PropertyInfo p;
                try
                {
                    p = t.GetProperty(name, Public | BindingFlags.DeclaredOnly);
                }
                catch (AmbiguousMatchException)
                {
                    throw Indexed(name, type);
                }
                if (p == null) continue;
                if (p.GetIndexParameters().Length > 0) throw Indexed(name, type);
                member = p;
            }
            if (member == null) member = type.GetField(name, Public | BindingFlags.FlattenHierarchy);
            if (member == null) throw MissingMember(name, type);
            var property = member as PropertyInfo;
            MethodInfo getter = property != null ? property.GetGetMethod() : null;
            bool compilable = getter != null && CompiledInvokers.Fits(getter, Type.EmptyTypes);
            return CallSites.Remember(new CallSites.Site(type, name, MemberMarker, Type.EmptyTypes, hash, member, 0, false,
                                                         compilable));
        }

        // --- Types ---------------------------------------------------------------

        // The type of that full name in the assembly.
        internal static Type FindType(Assembly a, char* name, int nameLength)
        {
            CallSites.Site site = lastType;
            if (IsSite(site, a, name, nameLength)) return (Type)site.Member;
            int hash = CallSites.HashOf(a, name, nameLength, Qualifier, QualifierLength, null, null);
            site = CallSites.Find(hash, a, name, nameLength, Qualifier, QualifierLength, null, null);
            if (site == null)
            {
                string n = Text(name, nameLength);
                Type type = Ops.AssemblyGetType(a, n);
                if (type == null) throw MissingType(a, n);
                site = CallSites.Remember(new CallSites.Site(a, n, Marker, null, hash, type, 0, false, false));
            }
            lastType = site;
            return (Type)site.Member;
        }

        // --- Errors --------------------------------------------------------------

        static string Kind(MethodBase m) { return m is ConstructorInfo ? "constructor" : "method"; }

        static string Signature(string name, object[] args)
        {
            var sb = new StringBuilder(name).Append('(');
            for (int i = 0; i < args.Length; i++)
                sb.Append(i > 0 ? ", " : "").Append(args[i] == null ? "null" : args[i].GetType().Name);
            return sb.Append(')').ToString();
        }

        static string Signature(MethodBase m)
        {
            var sb = new StringBuilder(m is ConstructorInfo ? m.DeclaringType.Name : m.Name);
            if (m.IsGenericMethodDefinition)
            {
                Type[] parameters = m.GetGenericArguments();
                for (int i = 0; i < parameters.Length; i++) sb.Append(i == 0 ? "<" : ", ").Append(parameters[i].Name);
                sb.Append('>');
            }
            sb.Append('(');
            ParameterInfo[] ps = m.GetParameters();
            for (int i = 0; i < ps.Length; i++) sb.Append(i > 0 ? ", " : "").Append(ps[i].ParameterType.Name);
            sb.Append(')');
            if (m.IsStatic && !(m is ConstructorInfo)) sb.Append(" (static)");
            return sb.ToString();
        }

        static string CandidateList(IEnumerable<MethodBase> candidates)
        {
            var sb = new StringBuilder();
            foreach (MethodBase m in candidates) sb.Append(sb.Length == 0 ? "; candidates: " : ", ").Append(Signature(m));
            return sb.ToString();
        }

        static Exception Missing(string what, string name, Type type, object[] args, List<MethodBase> candidates)
        {
            if (candidates.Count == 0 && !(what == "constructor"))
                foreach (MethodInfo m in type.GetMethods(Public))
                    if (string.Equals(m.Name, name, StringComparison.OrdinalIgnoreCase)) candidates.Add(m);
            return new MissingMethodException("no public " + what + " " + Signature(name, args) + " on " + type +
                                              CandidateList(candidates));
        }

        static Exception Ambiguous(string what, string name, Type type, object[] args, List<MethodBase> candidates)
        {
            return new AmbiguousMatchException("the " + what + " " + Signature(name, args) + " on " + type +
                                               " is ambiguous" + CandidateList(candidates));
        }

        static Exception InstanceOnly(string what, MemberInfo member, Type type)
        {
            return new MissingMethodException(member.Name + " is an instance " + what + " of " + type +
                                              ": use it on an object");
        }

        static Exception Indexed(string name, Type type)
        {
            return new NotSupportedException(name + " of " + type +
                                             " is an indexed property: the Java API does not reach indexers yet");
        }

        static Exception MissingMember(string name, Type type)
        {
            var near = new StringBuilder();
            foreach (MemberInfo m in type.GetMembers(Public))
            {
                if (!string.Equals(m.Name, name, StringComparison.OrdinalIgnoreCase)) continue;
                string kind = m is MethodInfo ? "method" : m is PropertyInfo ? "property" : m is FieldInfo ? "field" : "member";
                string text = m.Name + " (" + kind + ")";
                if (near.ToString().Contains(text)) continue;
                near.Append(near.Length == 0 ? "; candidates: " : ", ").Append(text);
            }
            return new MissingMemberException("no public property or field " + name + " on " + type + near);
        }

        static Exception MissingType(Assembly a, string name)
        {
            string simple = name.Substring(Math.Max(name.LastIndexOf('.'), name.LastIndexOf('+')) + 1);
            var near = new StringBuilder();
            int listed = 0;
            foreach (Type t in TypesOf(a))
            {
                if (t == null || (t.Name != simple && !string.Equals(t.FullName, name, StringComparison.OrdinalIgnoreCase)))
                    continue;
                if (listed++ == 8) break;
                near.Append(near.Length == 0 ? "; candidates: " : ", ").Append(t.FullName);
            }
            return new TypeLoadException("no type " + name + " in " + a.GetName().Name + near);
        }

        static Type[] TypesOf(Assembly a)
        {
            try
            {
                return a.GetTypes();
            }
            catch (ReflectionTypeLoadException e)
            {
                return e.Types;
            }
        }
    }

    // What a member raised when the API called it, unwrapped from reflection's
    // TargetInvocationException: the failure the Java side sees.
    sealed class Raised : Exception
    {
        internal Raised(Exception raised) : base(null, raised) { }
    }
}
