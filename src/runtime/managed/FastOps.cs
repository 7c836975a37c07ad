using System;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace Bexil.Runtime
{
    // The operations of whole calls: each does in one step, in the same order
    // and with the same errors, what the native library otherwise asks of the
    // runtime operation by operation. Texts come as UTF-16 in native memory,
    // the objects behind handles are read from their records' slots, and a
    // result goes straight into the slot of the record that will hold it, so
    // a call makes no GC handle and crosses into managed code once.
    static unsafe partial class Ops
    {
        // Makes the native library's root array known as page number page.
        public static void InstallRootPage(int page, object[] slots) { RootPages.Install(page, slots); }

        // nativeString on CoreCLR: a new string into a record's slot (Mono's
        // embedding API makes it there with no managed call).
        public static void NewStringInto(char* text, int length, int record)
        {
            RootPages.Set(record, new string(text, 0, length));
        }

        // Whether a record holds an assembly or null: what the assembly check lets through.
        public static int IsAssemblyRecord(int record)
        {
            if (record < 0) return 0;
            object o = RootPages.Get(record);
            return o == null || o is Assembly ? 1 : 0;
        }

        // initHelper: a new result holder into a record's slot.
        public static void NewHelperInto(int record) { RootPages.Set(record, new org.orvane.net.Helper()); }

        // Whether a record holds a result holder or null: what the holder check lets through.
        public static int IsHelperRecord(int record)
        {
            if (record < 0) return 0;
            object o = RootPages.Get(record);
            return o == null || o is org.orvane.net.Helper ? 1 : 0;
        }

        // invokeNative (result >= 0: into that record) and invokeGenericNative
        // (holder >= 0: rendered into the holder unless the method is void):
        // the target's type, the arguments, the method, the arity check, the call.
        public static void InvokeInto(int target, char* name, int nameLength, IntPtr args, int argCount, int result,
                                      int holder)
        {
            object t = RootPages.Target(target);
            Call(t, t.GetType(), name, nameLength, (ArgumentSlot*)args, argCount, result, holder);
        }

        // The whole-number path, else the arguments, the method, the arity
        // check and the call, on target t of type type (null for a static call).
        static void Call(object t, Type type, char* name, int nameLength, ArgumentSlot* slots, int argCount,
                         int result, int holder)
        {
            if (argCount <= MaxWholeNumbers && InvokeWithWholeNumbers(t, type, name, nameLength, slots, argCount, result,
                                                                        holder))
                return;
            object[] values = CallArguments.Decode(slots, argCount);
            CallSites.Site site = FindMethod(type, name, nameLength, slots, values);
            if (site.DefaultsFilled) values = MethodSelection.FillDefaults((MethodBase)site.Member, values);
            else if (site.ParameterCount != argCount) throw ArityError(name, nameLength);
            // An instance method called without a target: reflection's own error.
            object r = t == null && !site.IsStatic ? ((MethodBase)site.Member).Invoke(null, values)
                                                   : site.Invoke(t, values);
            if (result >= 0) RootPages.Set(result, r);
            else if (!site.ReturnsVoid) Render(r, RootPages.Get(holder), site);
        }

        // invokeStaticNative (result >= 0) and invokeStaticGenericNative
        // (holder >= 0): the class, the arguments, the method, the arity
        // check, the call without a target. 0, with nothing done, when the
        // assembly has no such class: the caller then goes the whole way,
        // which fails as it always has.
        public static int StaticInvokeInto(int assembly, char* className, int classNameLength, char* name,
                                           int nameLength, IntPtr args, int argCount, int result, int holder)
        {
            Assembly a = AsAssembly(RootPages.Target(assembly));
            CallSites.Site classSite;
            Type type = FindClass(a, className, classNameLength, out classSite);
            if (type == null) return 0;
            Call(null, type, name, nameLength, (ArgumentSlot*)args, argCount, result, holder);
            return 1;
        }

        const int MaxWholeNumbers = 8;

        // The call again of the method this thread found last, compiled, whose
        // parameters are all int or long, with typed text of those rows that
        // reads directly: the numbers go to the method from native memory,
        // with no argument array and no boxes. Nothing here can fail before
        // the call; false (nothing done) sends the call the whole way, which
        // decodes, finds and raises as always.
        static bool InvokeWithWholeNumbers(object t, Type type, char* name, int nameLength, ArgumentSlot* slots,
                                           int argCount, int result, int holder)
        {
            CallSites.Site site = lastMethod;
            if (site == null) return false;
            CompiledInvokers.WholeInvoker whole = site.Whole;
            if (whole == null || !site.IsForWholeNumbers(type, name, nameLength, slots, argCount)) return false;
            if (t == null && !site.IsStatic) return false; // no target: reflection raises its own error
            long* numbers = stackalloc long[MaxWholeNumbers];
            if (!CallArguments.TryWholeNumbers(slots, argCount, numbers)) return false;
            object r = CompiledInvokers.Call(whole, t, numbers);
            if (result >= 0) RootPages.Set(result, r);
            else if (!site.ReturnsVoid) Render(r, RootPages.Get(holder), site);
            return true;
        }

        static InvalidOperationException IndexedError(string name)
        {
            return new InvalidOperationException("Indexed property supplied " + name +
                                                  " this method doesn't support indexed properties");
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static InvalidOperationException ArityError(char* name, int nameLength)
        {
            return new InvalidOperationException("arguments list for call: " + new string(name, 0, nameLength) +
                                                  " doesn't provide correct number of parameters");
        }

        // createInstanceLib: the assembly check, the class, the arguments, the constructor.
        public static void CreateInto(int assembly, char* className, int classNameLength, IntPtr args, int argCount,
                                      int result)
        {
            Assembly a = AsAssembly(RootPages.Target(assembly));
            CallSites.Site classSite;
            Type type = FindClass(a, className, classNameLength, out classSite);
            var slots = (ArgumentSlot*)args;
            object[] values = CallArguments.Decode(slots, argCount);
            RootPages.Set(result, Create(type, classSite, slots, values));
        }

        // accessNativeProperty (result >= 0) and accessGenericNativeProperty
        // (holder >= 0): the property, the index check, its value.
        public static void PropertyInto(int target, char* name, int nameLength, char* propertyType,
                                        int propertyTypeLength, int result, int holder)
        {
            object t = RootPages.Target(target);
            Type type = t.GetType();
            CallSites.Site site = lastProperty;
            if (site == null || !site.IsFor(type, name, nameLength, propertyType, propertyTypeLength, null, null))
                site = lastProperty = FindProperty(type, name, nameLength, propertyType, propertyTypeLength);
            object v = site.Invoke(t, null);
            if (result >= 0) RootPages.Set(result, v);
            else Render(v, RootPages.Get(holder), site);
        }

        // invokeForString: the text of the string the call returns goes into
        // the caller's buffer of capacity chars, and its length is returned
        // (-1 for null), so the result needs no GC handle. A longer text waits
        // on this thread for TakeLongText, which the same call makes next.
        public static int InvokeForStringInto(int target, char* name, int nameLength, char* buffer, int capacity)
        {
            string s = InvokeForStringOf(target, name, nameLength);
            if (s == null) return -1;
            if (s.Length <= capacity) CopyText(s, buffer, s.Length);
            else longText = s;
            return s.Length;
        }

        // The longer text InvokeForStringInto kept, into a buffer of capacity
        // chars (0: only let it go).
        public static void TakeLongText(char* buffer, int capacity)
        {
            string s = longText;
            longText = null;
            if (s != null && capacity > 0) CopyText(s, buffer, Math.Min(capacity, s.Length));
        }

        [ThreadStatic] static string longText;

        static void CopyText(string s, char* buffer, int count)
        {
            fixed (char* text = s)
                Buffer.MemoryCopy(text, buffer, (long)count * sizeof(char), (long)count * sizeof(char));
        }

        // The method found on the target's type by name alone, called with no
        // arguments, its result cast to a string. Each thread remembers the
        // two sites it called last, so reading a holder's type and value in
        // turn finds both without a lookup.
        static string InvokeForStringOf(int target, char* name, int nameLength)
        {
            object t = RootPages.Target(target);
            Type type = t.GetType();
            CallSites.Site site = lastStringCall;
            if (site == null || !site.IsFor(type, name, nameLength, null, 0, null, null))
                site = FindStringCall(type, name, nameLength);
            // No method: fails as reflection's call of a null method does.
            if (site == null) return AsString(Invoke(null, t, NoArguments));
            return (string)site.Invoke(t, NoArguments);
        }

        static readonly object[] NoArguments = new object[0];
        [ThreadStatic] static CallSites.Site lastStringCall;
        [ThreadStatic] static CallSites.Site otherStringCall;

        [MethodImpl(MethodImplOptions.NoInlining)]
        static CallSites.Site FindStringCall(Type type, char* name, int nameLength)
        {
            CallSites.Site site = otherStringCall;
            if (site == null || !site.IsFor(type, name, nameLength, null, 0, null, null))
            {
                string n = new string(name, 0, nameLength);
                MethodInfo m = GetMethodByName(type, n); // an ambiguous name raises here, every time
                if (m == null) return null;
                site = LookupCache.Find(LookupCache.StringCalls, new LookupCache.Key(type, n, null),
                    k => new CallSites.Site(type, n, null, null, 0, m, m.GetParameters().Length,
                                            m.ReturnType == typeof(void), CompiledInvokers.Fits(m, Type.EmptyTypes)));
            }
            otherStringCall = lastStringCall;
            lastStringCall = site;
            return site;
        }

        // mutateNativeProperty: the value, the target's type, the property by
        // name (several of that name: the one of the value's run-time type),
        // the index check, the assignment.
        public static void MutateInto(int target, char* name, int nameLength, IntPtr value)
        {
            object v = CallArguments.DecodeOne((ArgumentSlot*)value);
            object t = RootPages.Target(target);
            Type type = t.GetType();
            CallSites.Site site = lastAssignment;
            if (site == null || !site.IsFor(type, name, nameLength, null, 0, null, null))
            {
                try
                {
                    site = FindProperty(type, name, nameLength, null, 0);
                }
                catch (AmbiguousMatchException)
                {
                    AssignTyped(t, type, new string(name, 0, nameLength), v);
                    return;
                }
                lastAssignment = site;
            }
            site.Assign(t, v);
        }

        [ThreadStatic] static CallSites.Site lastAssignment;

        // Several properties of that name: chosen by the value's run-time type
        // (a null value fails here with a null-reference error), every time.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static void AssignTyped(object t, Type type, string name, object v)
        {
            PropertyInfo p = GetPropertyTyped(type, name, v.GetType());
            if (IndexParameterCount(p) > 0) throw IndexedError(name);
            SetValue(p, t, v);
        }

        // The sites that the calling thread's lookups of methods, properties
        // and classes found last: a call that repeats one is matched without
        // hashing its key. Per thread, so threads calling different members
        // never write to a line they share.
        [ThreadStatic] static CallSites.Site lastMethod;
        [ThreadStatic] static CallSites.Site lastProperty;
        [ThreadStatic] static CallSites.Site lastClass;

        [MethodImpl(MethodImplOptions.NoInlining)]
        static CallSites.Site FindProperty(Type type, char* name, int nameLength, char* propertyType,
                                           int propertyTypeLength)
        {
            int hash = CallSites.HashOf(type, name, nameLength, propertyType, propertyTypeLength, null, null);
            CallSites.Site site = CallSites.Find(hash, type, name, nameLength, propertyType, propertyTypeLength, null,
                                                 null);
            return site ?? LookUpProperty(hash, type, name, nameLength, propertyType, propertyTypeLength);
        }

        // The property a call asks for the first time (kept out of the hit path above).
        [MethodImpl(MethodImplOptions.NoInlining)]
        static CallSites.Site LookUpProperty(int hash, Type type, char* name, int nameLength, char* propertyType,
                                             int propertyTypeLength)
        {
            string n = new string(name, 0, nameLength);
            PropertyInfo p = propertyTypeLength == 0
                ? GetProperty(type, n)
                : GetPropertyTyped(type, n, TypeGetType(new string(propertyType, 0, propertyTypeLength)));
            if (p.GetIndexParameters().Length > 0) throw IndexedError(n);
            MethodInfo getter = p.GetGetMethod(true);
            bool compilable = getter != null && CompiledInvokers.Fits(getter, Type.EmptyTypes);
            string qualifier = propertyTypeLength == 0 ? null : new string(propertyType, 0, propertyTypeLength);
            return CallSites.Remember(new CallSites.Site(type, n, qualifier, null, hash, p, 0, false, compilable));
        }

        // The method getMethodInfo finds: by the arguments' run-time types;
        // else the one that takes them followed by optional parameters (its
        // defaults then fill the arguments, and the arity check is not made);
        // else by name alone. None fails as the parameter count of a null method.
        static CallSites.Site FindMethod(Type type, char* name, int nameLength, ArgumentSlot* slots, object[] args)
        {
            CallSites.Site last = lastMethod;
            if (last != null && last.IsFor(type, name, nameLength, null, 0, slots, args)) return last;
            int hash = CallSites.HashOf(type, name, nameLength, null, 0, slots, args);
            CallSites.Site site = CallSites.Find(hash, type, name, nameLength, null, 0, slots, args) ??
                                  LookUpMethod(hash, type, name, nameLength, slots, args);
            lastMethod = site;
            return site;
        }

        // The method a call asks for the first time (kept out of the hit path above).
        [MethodImpl(MethodImplOptions.NoInlining)]
        static CallSites.Site LookUpMethod(int hash, Type type, char* name, int nameLength, ArgumentSlot* slots,
                                           object[] args)
        {
            string n = new string(name, 0, nameLength);
            Type[] types = CallSites.TypesOf(slots, args);
            MethodInfo m = GetMethodByTypes(type, n, types);
            bool defaultsFilled = false;
            if (m == null)
            {
                m = GetMethodWithDefaults(type, n, types);
                defaultsFilled = m != null;
            }
            if (m == null) m = GetMethodByName(type, n);
            int parameters = ParameterCount(m); // a null method fails here
            bool compilable = !defaultsFilled && CompiledInvokers.Fits(m, types);
            bool returnsVoid = MemberName(ReturnType(m)) == "Void";
            var made = new CallSites.Site(type, n, null, types, hash, m, parameters, returnsVoid, compilable);
            made.DefaultsFilled = defaultsFilled;
            return CallSites.Remember(made);
        }

        // Assembly.GetType of a class name; found classes are remembered (site: the class's, null if none).
        static Type FindClass(Assembly a, char* name, int nameLength, out CallSites.Site site)
        {
            site = null;
            if (a == null) return AssemblyGetType(a, new string(name, 0, nameLength)); // the runtime's own error
            CallSites.Site last = lastClass;
            if (last != null && last.IsFor(a, name, nameLength, null, 0, null, null))
            {
                site = last;
                return (Type)site.Member;
            }
            int hash = CallSites.HashOf(a, name, nameLength, null, 0, null, null);
            site = CallSites.Find(hash, a, name, nameLength, null, 0, null, null);
            if (site == null)
            {
                string n = new string(name, 0, nameLength);
                Type type = AssemblyGetType(a, n);
                if (type == null) return null;
                site = CallSites.Remember(new CallSites.Site(a, n, null, null, hash, type, 0, false, false));
            }
            lastClass = site;
            return (Type)site.Member;
        }

        // Activator.CreateInstance(type, args), with a remembered constructor
        // where the arguments' types are known (a null argument has none).
        // The class's site keeps the creation site it led to last: the same
        // argument types again need no second lookup.
        static object Create(Type type, CallSites.Site classSite, ArgumentSlot* slots, object[] args)
        {
            if (type == null || HasNull(args)) return CreateInstance(type, args);
            CallSites.Site site = classSite != null ? classSite.LastCreation : null;
            if (site != null && site.TakesArgumentsOf(slots, args)) return site.Invoke(null, args);
            int hash = CallSites.HashOf(type, null, 0, null, 0, slots, args);
            site = CallSites.Find(hash, type, null, 0, null, 0, slots, args) ?? LookUpConstructor(hash, type, slots, args);
            if (classSite != null) classSite.LastCreation = site;
            return site.Invoke(null, args);
        }

        // The constructor a creation asks for the first time (kept out of the hit path above).
        [MethodImpl(MethodImplOptions.NoInlining)]
        static CallSites.Site LookUpConstructor(int hash, Type type, ArgumentSlot* slots, object[] args)
        {
            Type[] types = CallSites.TypesOf(slots, args);
            ConstructorInfo c = type.GetConstructor(types);
            bool compilable = c != null && CompiledInvokers.FitsConstructor(c, types);
            var made = new CallSites.Site(type, null, null, types, hash, type, types.Length, false, compilable);
            made.Constructor = c;
            return CallSites.Remember(made);
        }

        static bool HasNull(object[] args)
        {
            for (int i = 0; i < args.Length; i++)
                if (args[i] == null) return true;
            return false;
        }

        // Rendering into a result holder: the type's full name, then the text
        // (a date in the fixed layout). A null result fails before any write.
        // The names of the type a site's result had last are kept with the
        // site (Mono builds a type's names anew on every request).
        static void Render(object result, object holder, CallSites.Site site)
        {
            Type type = result.GetType();
            CallSites.ResultNames names = site.LastResult;
            if (names == null || !ReferenceEquals(names.Type, type))
                site.LastResult = names = new CallSites.ResultNames(type, TypeFullName(type), MemberName(type));
            string fullName = names.FullName;
            if (names.IsDate)
            {
                object date = AsDateTime(result);
                HelperSetType(holder, fullName);
                HelperSetValue(holder, DateToString(date, "yyyy-MM-dd HH:mm:sszzz"));
                return;
            }
            HelperSetType(holder, fullName);
            HelperSetValue(holder, ToStringOf(result));
        }
    }
}
