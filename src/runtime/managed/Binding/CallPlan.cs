using System;
using System.Reflection;

namespace Bexil.Runtime.Binding
{
    // What a call site binds to, for one list of argument types: the member
    // chosen (closed over its type arguments), how each argument converts,
    // the params array to build, the defaults to fill, and the arguments
    // passed by reference. Immutable: one plan serves every thread.
    sealed class CallPlan
    {
        internal readonly BindKind Kind;
        // The method or constructor called (an indexer's accessor); null for
        // a property or field, and for a struct's default value (new S()).
        internal readonly MethodBase Method;
        // The property or field of a Get or Set; the indexer of an IndexerGet or IndexerSet.
        internal readonly MemberInfo Member;
        internal readonly Type CreatedType;         // for constructors: the type made
        internal readonly bool IsExtension;         // a static method called with the receiver first
        internal readonly bool ExpandedForm;        // params array elements given one by one
        // The caller's argument positions passed by reference (ref and out
        // parameters): after Invoke, args[i] holds the value the member left there.
        internal readonly int[] ByRefArguments;
        // Method takes the caller's arguments as they are: none converted, none
        // left to its default, no params array, no receiver moved in front.
        internal readonly bool Direct;
        // What a caller keeps for this plan, such as the compiled call it makes of it.
        internal object CallerState;

        readonly ValueConversion[] conversions;     // per argument (the receiver first for an extension); null: as it is
        readonly int positional;                    // parameters that take one argument each
        readonly int paramsIndex;                   // the params array's parameter, or -1
        readonly Type elementType;                  // of the params array
        readonly int parameterCount;                // Method's parameters (a setter's value included)

        internal CallPlan(BindKind kind, MethodBase method, MemberInfo member, Type createdType, bool isExtension,
                          bool expanded, int[] byRef, ValueConversion[] conversions, int positional, Type elementType)
        {
            Kind = kind;
            Method = method;
            Member = member;
            CreatedType = createdType;
            IsExtension = isExtension;
            ExpandedForm = expanded;
            ByRefArguments = byRef;
            this.conversions = conversions;
            this.positional = positional;
            this.elementType = elementType;
            paramsIndex = expanded ? positional : -1;
            parameterCount = method != null ? method.GetParameters().Length : 0;
            Direct = method != null && !isExtension && !expanded && byRef.Length == 0 &&
                     conversions.Length == parameterCount && Array.TrueForAll(conversions, c => c == null);
        }

        internal bool IsStatic
        {
            get
            {
                if (IsExtension) return true;
                if (Method != null) return Method.IsStatic;
                var f = Member as FieldInfo;
                if (f != null) return f.IsStatic;
                var p = Member as PropertyInfo;
                MethodInfo accessor = p == null ? null : (p.GetGetMethod() ?? p.GetSetMethod());
                return accessor != null && accessor.IsStatic;
            }
        }

        // The argument i (the receiver first for an extension) as its parameter takes it.
        object Converted(int i, object value)
        {
            ValueConversion c = conversions[i];
            return c == null ? value : c.Apply(value);
        }

        // The argument array reflection calls Method with: the arguments
        // converted, left-out optional parameters at their defaults, the
        // params array built, and a setter's value last.
        internal object[] Arguments(object receiver, object[] args)
        {
            // A property's accessors: the getter takes nothing, the setter the value.
            if (Kind == BindKind.Get || Kind == BindKind.StaticGet) return NoValues;
            if (Kind == BindKind.Set || Kind == BindKind.StaticSet) return new[] { Converted(0, args[0]) };
            int offset = IsExtension ? 1 : 0;
            int n = args.Length + offset;
            int values = Kind == BindKind.IndexerSet ? n - 1 : n; // the setter's value is not an index
            int given = Math.Min(values, positional);
            var prefix = new object[given];
            for (int i = 0; i < given; i++) prefix[i] = Converted(i, i < offset ? receiver : args[i - offset]);
            object[] all = given == parameterCount ? prefix : MethodSelection.FillDefaults(Method, prefix);
            if (paramsIndex >= 0)
            {
                Array elements = Array.CreateInstance(elementType, Math.Max(0, values - positional));
                for (int i = positional; i < values; i++)
                    elements.SetValue(Converted(i, args[i - offset]), i - positional);
                all[paramsIndex] = elements;
            }
            if (Kind == BindKind.IndexerSet) all[parameterCount - 1] = Converted(n - 1, args[args.Length - 1]);
            return all;
        }

        // Makes the call on receiver (null for static members) with the
        // arguments as the caller gave them; by-reference arguments get the
        // values the member left. The member's own exceptions come as
        // reflection raises them (TargetInvocationException).
        internal object Invoke(object receiver, object[] args)
        {
            switch (Kind)
            {
                case BindKind.Get:
                case BindKind.StaticGet:
                {
                    var f = Member as FieldInfo;
                    return f != null ? f.GetValue(receiver) : ((PropertyInfo)Member).GetValue(receiver, null);
                }
                case BindKind.Set:
                case BindKind.StaticSet:
                {
                    object value = Converted(0, args[0]);
                    var f = Member as FieldInfo;
                    if (f != null) f.SetValue(receiver, value);
                    else ((PropertyInfo)Member).SetValue(receiver, value, null);
                    return null;
                }
                case BindKind.Constructor:
                {
                    if (Method == null) return Activator.CreateInstance(CreatedType);
                    object[] values = Arguments(null, args);
                    return CopyBack(((ConstructorInfo)Method).Invoke(values), values, args);
                }
            }
            object[] all = Arguments(receiver, args);
            object r = Method.Invoke(IsStatic ? null : receiver, all);
            return CopyBack(r, all, args);
        }

        static readonly object[] NoValues = new object[0];

        object CopyBack(object result, object[] all, object[] args)
        {
            if (ByRefArguments.Length == 0) return result;
            int offset = IsExtension ? 1 : 0;
            foreach (int i in ByRefArguments) args[i] = all[i + offset];
            return result;
        }
    }
}
