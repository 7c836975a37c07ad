using System;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace Bexil.Runtime
{
    // The whole calls: each entry point's managed work in one step, in the
    // entry point's own order. Texts come as UTF-16 in native memory, the
    // objects behind handles are read from their records' slots, and a
    // result goes straight into the slot of the record that will hold it, so
    // a call makes no GC handle and crosses into managed code once.
    //
    // An operation that returns an outcome reports what the native library
    // raises itself: Stopped where it reached an input the library could not
    // read (the library raises that input's failure, with every failure
    // before it already raised here), NotAHolder or NotAnAssembly where the
    // result holder or the assembly, checked before the guarded work, is an
    // object of another kind (the library raises the runtime's cast error,
    // unwrapped). Everything raised here is an error of the guarded work.
    static unsafe partial class Ops
    {
        const int Done = SharedLayout.Done, Stopped = SharedLayout.Stopped;

        // Makes the native library's root array known as page number page.
        public static void InstallRootPage(int page, object[] slots) { RootPages.Install(page, slots); }

        // nativeString on CoreCLR: a new string into a record's slot (Mono's
        // embedding API makes it there with no managed call).
        public static void NewStringInto(char* text, int length, int record)
        {
            RootPages.Set(record, new string(text, 0, length));
        }

        // initHelper: a new result holder into a record's slot.
        public static void NewHelperInto(int record) { RootPages.Set(record, new org.orvane.net.Helper()); }

        // Whether a record holds a result holder or null: what the holder check lets through.
        static bool IsHolder(int record)
        {
            if (record < 0) return false; // handle zero: the null-reference error object
            object o = RootPages.Get(record);
            return o == null || o is org.orvane.net.Helper;
        }

        // Whether a record holds an assembly or null: what the assembly check lets through.
        static bool IsAssembly(int record)
        {
            if (record < 0) return false;
            object o = RootPages.Get(record);
            return o == null || o is Assembly;
        }

        // invokeNative (result >= 0: into that record) and invokeGenericNative
        // (result < 0: rendered into the holder's record unless the method is
        // void): the holder check, then the target's type and the call.
        public static int InvokeInto(int target, char* name, int nameLength, ArgumentSlot* args, int argCount,
                                     int result, int holder)
        {
            if (result < 0 && !IsHolder(holder)) return SharedLayout.NotAHolder;
            object t = RootPages.Target(target);
            return Call(t, t.GetType(), name, nameLength, args, argCount, result, holder);
        }

        // invokeStaticNative (result >= 0) and invokeStaticGenericNative
        // (result < 0: into the holder): the holder check, the assembly check,
        // then the class and the call without a target. A class the assembly
        // lacks fails the method lookup, after the arguments are decoded.
        public static int StaticInvokeInto(int assembly, char* className, int classNameLength, char* name,
                                           int nameLength, ArgumentSlot* args, int argCount, int result, int holder)
        {
            if (result < 0 && !IsHolder(holder)) return SharedLayout.NotAHolder;
            if (assembly == SharedLayout.UnreadRecord) return Stopped;
            if (!IsAssembly(assembly)) return SharedLayout.NotAnAssembly;
            CallSites.Site classSite;
            Type type = FindClass((Assembly)RootPages.Get(assembly), className, classNameLength, out classSite);
            if (type == null) return CallOnMissingClass(name, nameLength, args, argCount);
            return Call(null, type, name, nameLength, args, argCount, result, holder);
        }

        // The calling sequence on target t of type type (t null for a static
        // call), after the holder check: the whole-number path, else the
        // arguments (extractParameterArray), the method (getMethodInfo), the
        // arity check and the call; the result into its record or the holder.
        internal static int Call(object t, Type type, char* name, int nameLength, ArgumentSlot* slots, int argCount,
                                 int result, int holder)
        {
            if (argCount <= MaxWholeNumbers && InvokeWithWholeNumbers(t, type, name, nameLength, slots, argCount, result,
                                                                        holder))
                return Done;
            object[] values = CallArguments.ExtractParameterArray(slots, argCount);
            if (values == null) return Stopped;
            CallSites.Site site = GetMethodInfo(type, name, nameLength, slots, values);
            if (site.DefaultsFilled) values = MethodSelection.FillDefaults((MethodBase)site.Member, values);
            else if (site.ParameterCount != argCount) throw ArityError(name, nameLength);
            // An instance method called without a target: reflection's own error.
            object r = t == null && !site.IsStatic ? ((MethodBase)site.Member).Invoke(null, values)
                                                   : site.Invoke(t, values);
            Store(r, result, holder, site);
            return Done;
        }

        // The result into its record (result >= 0), else rendered into the
        // holder unless the method is void.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static void Store(object r, int result, int holder, CallSites.Site site)
        {
            if (result >= 0) RootPages.Set(result, r);
            else if (!site.ReturnsVoid) Render(r, RootPages.Get(holder), site);
        }

        // A static call on a class the assembly lacks: the arguments are
        // decoded, then the method lookup on no type fails with a
        // null-reference error.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static int CallOnMissingClass(char* name, int nameLength, ArgumentSlot* slots, int argCount)
        {
            object[] values = CallArguments.ExtractParameterArray(slots, argCount);
            if (values == null) return Stopped;
            GetMethodByTypes(null, new string(name, 0, nameLength), CallSites.TypesOf(slots, values));
            return Done; // not reached: GetMethodByTypes raises for a null type
        }

        const int MaxWholeNumbers = 8;

        // The call again of the method this thread found last, compiled, whose
        // parameters are all int or long, with typed text of those rows that
        // reads directly: the numbers go to the method from native memory,
        // with no argument array and no boxes. Nothing here can fail before
        // the call; false (nothing done) sends the call the usual way, which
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
            Store(CompiledInvokers.Call(whole, t, numbers), result, holder, site);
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

        // createInstanceLib: the assembly check (guarded here), the class, the
        // arguments, the constructor.
        public static int CreateInto(int assembly, char* className, int classNameLength, ArgumentSlot* args,
                                     int argCount, int result)
        {
            Assembly a = AsAssembly(RootPages.Target(assembly));
            CallSites.Site classSite;
            Type type = FindClass(a, className, classNameLength, out classSite);
            object[] values = CallArguments.ExtractParameterArray(args, argCount);
            if (values == null) return Stopped;
            RootPages.Set(result, Create(type, classSite, args, values));
            return Done;
        }

        // createInstanceLibName: a new object by Activator from the assembly's
        // display name and the class name, by its public parameterless constructor.
        public static void CreateByNameInto(char* libName, int libNameLength, char* className, int classNameLength,
                                            int result)
        {
            RootPages.Set(result, CreateInstanceByName(new string(libName, 0, libNameLength),
                                                       new string(className, 0, classNameLength)));
        }

        // createInstanceLibNameArgs: a first object as above, only to learn its
        // type; then the wrappers' objects, and a second object by the
        // constructor that fits them.
        public static int CreateByNameWithArgsInto(char* libName, int libNameLength, char* className,
                                                   int classNameLength, ArgumentSlot* args, int argCount, int result)
        {
            Type type = CreateInstanceByName(new string(libName, 0, libNameLength),
                                             new string(className, 0, classNameLength)).GetType();
            object[] values = CallArguments.ExtractParameterArray(args, argCount);
            if (values == null) return Stopped;
            RootPages.Set(result, Activator.CreateInstance(type, values));
            return Done;
        }

        // accessNativeProperty (result >= 0) and accessGenericNativeProperty
        // (result < 0: into the holder): the holder check, the property, the
        // index check, its value.
        public static int PropertyInto(int target, char* name, int nameLength, char* propertyType,
                                       int propertyTypeLength, int result, int holder)
        {
            if (result < 0 && !IsHolder(holder)) return SharedLayout.NotAHolder;
            object t = RootPages.Target(target);
            Type type = t.GetType();
            CallSites.Site site = lastProperty;
            if (site == null || !site.IsFor(type, name, nameLength, propertyType, propertyTypeLength, null, null))
                site = lastProperty = FindProperty(type, name, nameLength, propertyType, propertyTypeLength);
            object v = site.Invoke(t, null);
            if (result >= 0) RootPages.Set(result, v);
            else Render(v, RootPages.Get(holder), site);
            return Done;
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
            if (site == null)
            {
                MethodBase none = null;
                return (string)none.Invoke(t, NoArguments); // fails as reflection's call of a null method does
            }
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
        public static int MutateInto(int target, char* name, int nameLength, ArgumentSlot* value)
        {
            if (value->Type == TypeResolver.Unread) return Stopped;
            object v = CallArguments.DecodeOne(value);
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
                    return Done;
                }
                lastAssignment = site;
            }
            site.Assign(t, v);
            return Done;
        }

        [ThreadStatic] static CallSites.Site lastAssignment;

        // Several properties of that name: chosen by the value's run-time type
        // (a null value fails here with a null-reference error), every time.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static void AssignTyped(object t, Type type, string name, object v)
        {
            PropertyInfo p = GetPropertyTyped(type, name, v.GetType());
            if (p.GetIndexParameters().Length > 0) throw IndexedError(name);
            p.SetValue(t, v, null);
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

        // getMethodInfo: the method the arguments' run-time types choose; else
        // the one that takes them followed by optional parameters (its
        // defaults then fill the arguments, and the arity check is not made);
        // else the one of that name alone. None fails as the parameter count
        // of a null method.
        internal static CallSites.Site GetMethodInfo(Type type, char* name, int nameLength, ArgumentSlot* slots,
                                                     object[] args)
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
            bool byName = m == null;
            if (m == null) m = GetMethodByName(type, n);
            if (Diagnostics.Bind)
                Diagnostics.BindLine(type.FullName + "." + n + Diagnostics.Describe(types) + ": " + Diagnostics.Describe(m) +
                                     (byName ? ", by its name alone" : defaultsFilled
                                         ? ", the one method that takes them followed by optional parameters"
                                         : ", by the arguments' run-time types"));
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
            if (type == null || HasNull(args)) return Activator.CreateInstance(type, args);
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

        // Rendering into a result holder (Helper): the type's full name, then
        // the text (a date in the fixed layout). A null result fails before
        // any write; a ToString that raises leaves the new type with the old
        // value. The names of the type a site's result had last are kept with
        // the site (Mono builds a type's names anew on every request).
        static void Render(object result, object holder, CallSites.Site site)
        {
            Type type = result.GetType();
            CallSites.ResultNames names = site.LastResult;
            if (names == null || !ReferenceEquals(names.Type, type))
                site.LastResult = names = new CallSites.ResultNames(type, TypeFullName(type), MemberName(type));
            var h = (org.orvane.net.Helper)holder;
            if (names.IsDate)
            {
                // A type named DateTime that is not System.DateTime fails the cast, before any write.
                var date = (DateTime)result;
                h.setType(names.FullName);
                h.setValue(date.ToString("yyyy-MM-dd HH:mm:sszzz"));
                return;
            }
            h.setType(names.FullName);
            h.setValue(TextOf(result));
        }

        // result.ToString(), the texts of small non-negative Int32 values
        // taken from a table: their text is the same under every culture (no
        // sign, ASCII digits), and Mono makes each new one through an
        // internal call that costs about as much as the rest of a call.
        static string TextOf(object result)
        {
            if (!(result is int)) return result.ToString();
            int v = (int)result;
            if ((uint)v >= (uint)SmallIntegers.Length) return result.ToString();
            return SmallIntegers[v] ?? (SmallIntegers[v] = v.ToString()); // two threads may both make one: alike
        }

        static readonly string[] SmallIntegers = new string[1024];
    }
}
