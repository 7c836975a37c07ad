using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Threading;
using Bexil.Runtime.Binding;

namespace Bexil.Runtime
{
    // The members the Java API's calls name, chosen by the binder as the C#
    // compiler would choose them for the arguments' run-time types
    // (Binding/CallBinder, its plans remembered per call site by
    // PlanCache), and called through a compiled invoker once a plan has
    // been called a few times. What the binder cannot bind is its clear
    // error (MissingMethodException, MissingMemberException,
    // AmbiguousMatchException naming both candidates), raised before any
    // reflection error could leak through; what the member raises is
    // raised as itself (Raised).
    static unsafe class ApiMembers
    {
        // A plan is compiled after this many calls: one-off calls keep to reflection.
        const int CompileAfter = 2;
        // A member of at most this many parameters can be a slot site.
        const int MaxSlotValues = 8;

        // Binds and makes one call of kind on target (null for static
        // members and constructors) of type: the arguments are count slots,
        // the last of them the call's options when withOptions.
        internal static object Run(BindKind kind, object target, Type type, char* name, int nameLength, ApiSlot* slots,
                                   int count, bool withOptions)
        {
            ApiCallOptions options = ApiCallOptions.None;
            if (withOptions)
            {
                if (count == 0) throw new ArgumentException("bexil: a call with options has no options slot");
                options = ApiCallOptions.Of(ref slots[--count]);
            }
            else
            {
                object again;
                if (TrySlots(kind, target, type, name, nameLength, slots, count, out again)) return again;
            }
            object[] args = ApiValues.Decode(slots, count);
            // Constructors and indexers have no name in their plans' keys.
            int keyLength = kind != BindKind.Constructor && kind != BindKind.IndexerGet &&
                            kind != BindKind.IndexerSet ? nameLength : -1;
            CallPlan plan;
            if (withOptions)
            {
                if (options.TypeValues.Length > 0) options.ResolveTypes(args);
                plan = Find(kind, type, name, keyLength, args, options);
            }
            else
            {
                ExtensionScope scope = kind == BindKind.Method ? ApiCallOptions.None.Scope : null;
                plan = PlanCache.Again(kind, type, name, keyLength, args, scope) ??
                       Find(kind, type, name, keyLength, args, options);
            }
            object r = Invoke(plan, target, args);
            if (options.HasHolders)
            {
                ByRefValues.Keep(args);
            }
            else if (!withOptions)
            {
                var c = (Compiled)plan.CallerState;
                if (c.Slots != null) RememberSite(kind, type, name, nameLength, plan, c);
            }
            return r;
        }

        static CallPlan Find(BindKind kind, Type type, char* name, int keyLength, object[] args, ApiCallOptions options)
        {
            return PlanCache.Find(kind, type, name, keyLength, TypesOf(args, options), options.TypeArguments,
                                  kind == BindKind.Method ? options.Scope : null);
        }

        // --- Argument types ------------------------------------------------------

        [ThreadStatic] static Type[][] typeBuffers;

        // The binder's type of each argument, in a buffer of the thread's
        // (the plan cache keeps a copy of what it binds).
        static Type[] TypesOf(object[] args, ApiCallOptions options)
        {
            int n = args.Length;
            if (n == 0) return Type.EmptyTypes;
            Type[] types;
            Type[][] buffers = typeBuffers;
            if (n <= 16)
            {
                if (buffers == null) typeBuffers = buffers = new Type[17][];
                types = buffers[n] ?? (buffers[n] = new Type[n]);
            }
            else
            {
                types = new Type[n];
            }
            for (int i = 0; i < n; i++)
            {
                object a = args[i];
                types[i] = a == null ? null : a.GetType();
                if (ReferenceEquals(types[i], typeof(JavaCallback))) types[i] = CallableType((JavaCallback)a);
            }
            if (options.Marked.Length > 0) options.MarkTypes(args, types);
            return types;
        }

        // A Java lambda binds as a C# lambda of its arity does: to a delegate
        // type whose Invoke takes as many parameters, made by JavaCallbacks.
        static Type CallableType(JavaCallback callback)
        {
            if (ArgumentKinds.MakeDelegate == null)
                ArgumentKinds.MakeDelegate = (c, t) => JavaCallbacks.AsDelegate((JavaCallback)c, t);
            if (callback.Arity < 0)
                throw new ArgumentException("bexil: a Java object of named methods is no delegate; pass it through " +
                                            "NetType.implement for an interface parameter");
            return ArgumentKinds.Callable(callback.Arity);
        }

        // A call of a method with arguments decoded already (an asynchronous call's).
        internal static object Call(object target, Type type, bool isStatic, char* name, int nameLength, object[] args)
        {
            BindKind kind = isStatic ? BindKind.StaticMethod : BindKind.Method;
            CallPlan plan = Find(kind, type, name, nameLength, args, ApiCallOptions.None);
            return Invoke(plan, target, args);
        }

        // --- Calls ---------------------------------------------------------------

        // What the API keeps of a plan: whether and how it is compiled.
        sealed class Compiled
        {
            internal readonly bool IsStatic;
            internal readonly bool ReturnsVoid;
            internal readonly bool Compilable;
            internal int Calls;
            internal volatile CompiledInvokers.Invoker Invoker;
            // For a method whose parameters SlotTags takes, once compiled: the
            // call from the slots, and the same writing a primitive or void
            // result into the result slot (null for other results).
            internal volatile CompiledInvokers.SlotInvoker Slots;
            internal CompiledInvokers.DirectInvoker Direct;
            internal int[] SlotTags; // for Slots: the tag of each parameter's slot

            internal Compiled(CallPlan plan)
            {
                IsStatic = plan.IsStatic;
                var method = plan.Method as MethodInfo;
                ReturnsVoid = method != null && method.ReturnType == typeof(void) && plan.Kind != BindKind.Set &&
                              plan.Kind != BindKind.StaticSet && plan.Kind != BindKind.IndexerSet;
                Compilable = CanCompile(plan);
            }
        }

        // Whether a plan's call compiles: a method, accessor or constructor
        // of a class, no parameter by reference, no array's own accessor.
        static bool CanCompile(CallPlan plan)
        {
            MethodBase m = plan.Method;
            if (m == null || plan.ByRefArguments.Length > 0 || m.ContainsGenericParameters) return false;
            Type declaring = m.DeclaringType;
            if (declaring == null || declaring.IsArray) return false;
            foreach (ParameterInfo p in m.GetParameters())
                if (p.ParameterType.IsByRef || p.ParameterType.IsPointer) return false;
            var c = m as ConstructorInfo;
            if (c != null) return CompiledInvokers.FitsConstructor(c, ParameterTypes(c));
            Type r = ((MethodInfo)m).ReturnType;
            return !r.IsByRef && !r.IsPointer && m.CallingConvention != CallingConventions.VarArgs;
        }

        static Type[] ParameterTypes(MethodBase m)
        {
            ParameterInfo[] ps = m.GetParameters();
            var types = new Type[ps.Length];
            for (int i = 0; i < ps.Length; i++) types[i] = ps[i].ParameterType;
            return types;
        }

        static Compiled CompiledOf(CallPlan plan)
        {
            var c = plan.CallerState as Compiled;
            if (c != null) return c;
            c = new Compiled(plan);
            plan.CallerState = c;
            return c;
        }

        static object Invoke(CallPlan plan, object target, object[] args)
        {
            Compiled c = CompiledOf(plan);
            CompiledInvokers.Invoker invoker = c.Invoker;
            if (invoker == null && c.Compilable && Interlocked.Increment(ref c.Calls) > CompileAfter)
                invoker = Compile(plan, c);
            object r;
            try
            {
                if (invoker != null)
                {
                    object[] values = plan.Direct ? args : plan.Arguments(target, args);
                    r = CompiledInvokers.Call(invoker, c.IsStatic ? null : target, values);
                }
                else
                {
                    r = plan.Invoke(target, args);
                }
            }
            catch (TargetInvocationException e) when (e.InnerException != null)
            {
                throw new Raised(e.InnerException);
            }
            return c.ReturnsVoid ? ApiValues.NoValue : r;
        }

        static CompiledInvokers.Invoker Compile(CallPlan plan, Compiled c)
        {
            var ctor = plan.Method as ConstructorInfo;
            if (ctor != null)
            {
                int[] slotTags = plan.Direct && ctor.GetParameters().Length <= MaxSlotValues
                                     ? CompiledInvokers.SlotTags(ctor) : null;
                if (slotTags != null)
                {
                    c.SlotTags = slotTags;
                    c.Slots = CompiledInvokers.ForSlots(ctor);
                }
                return c.Invoker = CompiledInvokers.ForConstructor(ctor);
            }
            var m = (MethodInfo)plan.Method;
            ParameterInfo[] ps = m.GetParameters();
            // Published before the invoker it goes with.
            int[] tags = plan.Direct && ps.Length <= MaxSlotValues ? CompiledInvokers.SlotTags(m) : null;
            if (tags != null)
            {
                c.SlotTags = tags;
                c.Direct = CompiledInvokers.ForDirect(m);
                c.Slots = CompiledInvokers.ForSlots(m);
            }
            return c.Invoker = CompiledInvokers.ForMethod(m);
        }

        // A compiled call whose parameters are all of the types SlotTags
        // takes, and the call site that led to it: called again straight
        // from the slots, with no argument array and no boxes, when the next
        // call names the same member of the same type with arguments of
        // exactly those types. Those arguments would bind to the same member
        // again: each is of its parameter's own type, which no other
        // overload can fit better.
        sealed class SlotSite
        {
            internal readonly BindKind Kind;
            internal readonly Type Type;   // the receiver's run-time type, or the static call's class
            internal readonly string Name;
            internal readonly Compiled Compiled;

            internal SlotSite(BindKind kind, Type type, string name, Compiled compiled)
            {
                Kind = kind;
                Type = type;
                Name = name;
                Compiled = compiled;
            }
        }

        // The slot sites that calls met last, two to a bucket of the member's
        // kind and name, the newer first: shared by every thread, so a thread
        // that calls a few members in turn finds each of them, and a lookup
        // reads no thread-local state. Entries are replaced whole; a stale
        // one read by another thread is only a site that no longer matches.
        const int SiteBuckets = 256;
        static readonly SlotSite[] sites = new SlotSite[2 * SiteBuckets];

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static int BucketOf(BindKind kind, char* name, int nameLength)
        {
            uint h = (uint)nameLength * 0x9E3779B1u ^ (uint)kind * 0x165667B1u;
            if (nameLength > 0)
                h ^= name[0] * 0x85EBCA77u ^ name[nameLength - 1] * 0xC2B2AE3Du ^ name[nameLength >> 1] * 0x27D4EB2Fu;
            h ^= h >> 15;
            return (int)(h & (SiteBuckets - 1)) * 2;
        }

        // A plan called without options, once compiled from slots, becomes a slot site.
        static void RememberSite(BindKind kind, Type type, char* name, int nameLength, CallPlan plan, Compiled c)
        {
            if (!plan.Direct) return;
            int b = BucketOf(kind, name, nameLength);
            SlotSite first = sites[b];
            if (IsSite(first, kind, type, c) || IsSite(sites[b + 1], kind, type, c)) return;
            sites[b + 1] = first;
            sites[b] = new SlotSite(kind, type, new string(name, 0, nameLength), c);
        }

        static bool IsSite(SlotSite w, BindKind kind, Type type, Compiled c)
        {
            return w != null && ReferenceEquals(w.Compiled, c) && ReferenceEquals(w.Type, type) && w.Kind == kind;
        }

        // A call of a slot site again: false, with nothing done, sends the
        // call the whole way.
        static bool TrySlots(BindKind kind, object target, Type type, char* name, int nameLength, ApiSlot* slots,
                             int count, out object result)
        {
            result = null;
            Compiled c = SiteOf(kind, type, name, nameLength, slots, count);
            if (c == null) return false;
            object r = CompiledInvokers.Call(null, c.Slots, c.IsStatic ? null : target, slots, null);
            result = c.ReturnsVoid ? ApiValues.NoValue : r;
            return true;
        }

        // Whether a call's first argument can be of a slot site (no argument is).
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static bool MayBeSlotCall(ApiSlot* slots, int count)
        {
            if (count == 0) return true;
            int tag = slots[0].Tag;
            return tag == ApiCodes.Int32 || tag == ApiCodes.String || tag == ApiCodes.Int64 || tag == ApiCodes.Double ||
                   tag == ApiCodes.Boolean;
        }

        // What TryDirect answers for a call it leaves to the usual way.
        internal const int NotTaken = -1;

        // A call of a slot site again, for a call, a property read (static or
        // not) or a new object, made before the call is dispatched: a
        // primitive or void result the caller asks for as a value goes
        // straight into the result slot, any other is encoded as usual.
        // NotTaken, with nothing done, sends the call the usual way (which
        // also raises whatever is wrong with it).
        internal static int TryDirect(ApiFrame* f, int op, int request, int target, char* type, int typeLength,
                                      char* name, int nameLength, ApiSlot* slots, int count, byte* area, int capacity,
                                      int resultRecord)
        {
            if (!MayBeSlotCall(slots, count)) return NotTaken;
            object t = null;
            Type on;
            BindKind kind;
            switch (op)
            {
                case ApiCodes.Call:
                case ApiCodes.Get:
                    t = RootPages.Get(target);
                    if (t == null) return NotTaken;
                    on = t.GetType();
                    kind = op == ApiCodes.Call ? BindKind.Method : BindKind.Get;
                    break;
                case ApiCodes.CallStatic:
                case ApiCodes.GetStatic:
                case ApiCodes.New:
                    // The type as the usual way finds it first, its failure the same.
                    on = Ops.ApiType(target, type, typeLength);
                    kind = op == ApiCodes.CallStatic ? BindKind.StaticMethod
                           : op == ApiCodes.GetStatic ? BindKind.StaticGet : BindKind.Constructor;
                    if (kind == BindKind.Constructor) nameLength = 0; // a constructor's site has no name
                    break;
                default:
                    return NotTaken;
            }
            Compiled c = SiteOf(kind, on, name, nameLength, slots, count);
            if (c == null) return NotTaken;
            bool written = c.Direct != null && (request == ApiCodes.Value || request == ApiCodes.Natural ||
                                                (request == ApiCodes.Void && c.ReturnsVoid));
            object r = CompiledInvokers.Call(written ? c.Direct : null, c.Slots, c.IsStatic ? null : t, slots,
                                             &f->Result);
            if (written) return ApiCodes.Done;
            return ApiValues.Encode(c.ReturnsVoid ? ApiValues.NoValue : r, request, f, area, capacity, resultRecord);
        }

        // The compiled member of a slot site when the call is of that site
        // (kind, type, name) and its slots hold exactly values of its
        // parameters' types; else null.
        static Compiled SiteOf(BindKind kind, Type type, char* name, int nameLength, ApiSlot* slots, int count)
        {
            // One loop over the bucket's two sites, its tests inline: Mono's JIT inlines little.
            SlotSite[] all = sites;
            int b = BucketOf(kind, name, nameLength);
            for (int k = b; k < b + 2; k++)
            {
                SlotSite w = all[k];
                if (w == null || !ReferenceEquals(w.Type, type) || w.Kind != kind) continue;
                Compiled c = w.Compiled;
                int[] tags = c.SlotTags; // at most MaxSlotValues
                if (tags.Length != count || !PlanCache.SameText(w.Name, name, nameLength)) continue;
                int i = 0;
                while (i < count && slots[i].Tag == tags[i]) i++;
                if (i == count) return c;
            }
            return null;
        }

        // The values the last call with holders left in them, for the Java
        // side to take one by one after the call.
        internal static class ByRefValues
        {
            [ThreadStatic] static object[] kept;

            internal static void Keep(object[] args) { kept = args; }

            // The value at position; last lets them all go.
            internal static object Take(int position, bool last)
            {
                object[] values = kept;
                if (last) kept = null;
                if (values == null || position < 0 || position >= values.Length)
                    throw new InvalidOperationException("bexil: no value of a holder at " + position + " waits");
                return values[position];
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
