using System;
using System.Collections.Generic;
using System.Reflection;

namespace Bexil.Runtime.Binding
{
    // What a call site asks for.
    enum BindKind : byte
    {
        Method,        // an instance method on the receiver (its interfaces' members, then extensions, if none)
        StaticMethod,  // a static method of the type (its base types' too)
        Constructor,
        IndexerGet,    // arguments: the indices
        IndexerSet,    // arguments: the indices, then the value
        Get,           // a property or field of the receiver
        StaticGet,
        Set,           // arguments: the value
        StaticSet,
    }

    // Chooses the member a call means as the C# compiler would for the
    // run-time types of its arguments. An argument type is the value's
    // run-time type; null for a null argument (the null literal: it converts
    // to any reference or nullable type); a by-ref type (Int32&) for a
    // holder passed to a ref or out parameter, whose value has that type;
    // OutHolder for a holder with no value yet. The answer is a plan
    // (CallPlan), or an exception that says what was asked and what there is:
    // MissingMethodException or MissingMemberException when nothing fits,
    // AmbiguousMatchException naming two candidates where C# is ambiguous.
    static class CallBinder
    {
        sealed class NoValue
        {
        }

        // The type of a holder without a value: it goes to any ref or out parameter.
        internal static readonly Type OutHolder = typeof(NoValue).MakeByRefType();

        // Binds one call, without the call-site cache (PlanCache.Find remembers plans).
        // typeArguments: the method's explicit type arguments, or null to infer them.
        // extensions: where an instance call looks for extension methods, or null.
        internal static CallPlan Bind(BindKind kind, Type type, string name, Type[] arguments, Type[] typeArguments,
                                      ExtensionScope extensions)
        {
            if (type == null) throw new ArgumentNullException("type");
            if (arguments == null) throw new ArgumentNullException("arguments");
            if (name == null && kind != BindKind.Constructor && kind != BindKind.IndexerGet && kind != BindKind.IndexerSet)
                throw new ArgumentNullException("name");
            if (typeArguments != null && typeArguments.Length == 0) typeArguments = null;
            switch (kind)
            {
                case BindKind.Method:
                case BindKind.StaticMethod:
                    return BindMethod(kind, type, name, arguments, typeArguments, extensions);
                case BindKind.Constructor:
                    return BindConstructor(type, arguments, typeArguments);
                case BindKind.IndexerGet:
                case BindKind.IndexerSet:
                    return BindIndexer(kind, type, arguments);
                default:
                    return BindMember(kind, type, name, arguments);
            }
        }

        static CallPlan BindMethod(BindKind kind, Type type, string name, Type[] arguments, Type[] typeArguments,
                                   ExtensionScope extensions)
        {
            bool isStatic = kind == BindKind.StaticMethod;
            var seen = new List<Candidate>();
            var notInferred = new List<Candidate>();
            Candidate[] own = Candidates.Of(type, name, isStatic ? Candidates.Set.Static : Candidates.Set.Instance);
            CallPlan plan = Resolve(kind, type, name, own, arguments, arguments, typeArguments, true, seen, notInferred);
            if (plan == null && !isStatic && !type.IsInterface)
                plan = Resolve(kind, type, name, Candidates.Of(type, name, Candidates.Set.InterfaceMembers), arguments,
                               arguments, typeArguments, true, seen, notInferred);
            if (plan == null && !isStatic && extensions != null)
            {
                var withReceiver = new Type[arguments.Length + 1];
                withReceiver[0] = type;
                Array.Copy(arguments, 0, withReceiver, 1, arguments.Length);
                if (extensions.Classes.Length > 0)
                    plan = Resolve(kind, type, name, Candidates.Extensions(extensions.Classes, name), withReceiver,
                                   arguments, typeArguments, false, seen, notInferred);
                if (plan == null && extensions.ReceiverAssembly)
                    plan = Resolve(kind, type, name, Candidates.Extensions(Candidates.ExtensionClassesOf(type.Assembly), name),
                                   withReceiver, arguments, typeArguments, false, seen, notInferred);
            }
            if (plan != null) return plan;
            // The other kind's methods of that name tell the caller where to look; else those of a name
            // that differs only in case.
            seen.AddRange(Candidates.Of(type, name, isStatic ? Candidates.Set.Instance : Candidates.Set.Static));
            if (seen.Count == 0) seen.AddRange(Candidates.NamedIgnoringCase(type, name));
            throw BindingErrors.NoneApplies(kind, type, name, arguments, typeArguments, seen, notInferred);
        }

        // Resolution in one scope: the plan of its best candidate; null when
        // none applies; an error when C# finds two equally good.
        static CallPlan Resolve(BindKind kind, Type type, string name, Candidate[] candidates, Type[] arguments,
                                Type[] asked, Type[] typeArguments, bool mostDerivedOnly, List<Candidate> seen,
                                List<Candidate> notInferred)
        {
            Resolution r = OverloadResolution.Resolve(candidates, arguments, typeArguments, mostDerivedOnly, notInferred);
            if (r.IsAmbiguous) throw BindingErrors.Ambiguous(kind, type, name, asked, typeArguments, r.First, r.Second);
            seen.AddRange(candidates);
            return r.Best == null ? null : PlanOf(kind, r.Best, arguments, null, null);
        }

        static CallPlan BindConstructor(Type type, Type[] arguments, Type[] typeArguments)
        {
            if (type.IsInterface) throw BindingErrors.CannotCreate(type, "it is an interface");
            if (type.IsAbstract) throw BindingErrors.CannotCreate(type, type.IsSealed ? "it is a static class" : "it is abstract");
            if (type.ContainsGenericParameters)
                throw BindingErrors.CannotCreate(type, "it is an open generic type: give its type arguments");
            if (typeArguments != null) throw new ArgumentException("a constructor takes no type arguments");
            // new S() of a struct is its default value, unless it declares a parameterless constructor.
            if (arguments.Length == 0 && type.IsValueType && type.GetConstructor(Type.EmptyTypes) == null)
                return new CallPlan(BindKind.Constructor, null, null, type, false, false, NoPositions, NoConversions, 0, null);
            var seen = new List<Candidate>();
            var notInferred = new List<Candidate>();
            Candidate[] constructors = Candidates.Of(type, null, Candidates.Set.Constructors);
            Resolution r = OverloadResolution.Resolve(constructors, arguments, null, false, notInferred);
            if (r.IsAmbiguous)
                throw BindingErrors.Ambiguous(BindKind.Constructor, type, null, arguments, null, r.First, r.Second);
            if (r.Best == null)
            {
                seen.AddRange(constructors);
                throw BindingErrors.NoneApplies(BindKind.Constructor, type, null, arguments, null, seen, notInferred);
            }
            return PlanOf(BindKind.Constructor, r.Best, arguments, type, null);
        }

        static CallPlan BindIndexer(BindKind kind, Type type, Type[] arguments)
        {
            bool set = kind == BindKind.IndexerSet;
            if (set && arguments.Length < 2) throw new ArgumentException("an indexer's set takes the indices, then the value");
            Type[] index = arguments;
            if (set)
            {
                index = new Type[arguments.Length - 1];
                Array.Copy(arguments, index, index.Length);
            }
            var seen = new List<Candidate>();
            var notInferred = new List<Candidate>();
            if (type.IsArray) return BindElement(kind, type, index, arguments, seen, notInferred);
            Candidates.Set own = set ? Candidates.Set.IndexerSetters : Candidates.Set.IndexerGetters;
            Candidates.Set others = set ? Candidates.Set.InterfaceSetters : Candidates.Set.InterfaceGetters;
            Form best = ResolveIndexer(kind, type, Candidates.Of(type, null, own), index, arguments, seen, notInferred);
            if (best == null && !type.IsInterface)
                best = ResolveIndexer(kind, type, Candidates.Of(type, null, others), index, arguments, seen, notInferred);
            if (best == null) throw BindingErrors.NoneApplies(kind, type, null, arguments, null, seen, notInferred);
            PropertyInfo indexer = best.Candidate.Indexer;
            MethodInfo accessor = set ? indexer.GetSetMethod() : indexer.GetGetMethod();
            if (accessor == null) throw BindingErrors.NoAccessor(type, indexer, set);
            return PlanOf(kind, best, index, null, accessor, ValueStep(set, arguments, indexer.PropertyType, "the indexer"));
        }

        static Form ResolveIndexer(BindKind kind, Type type, Candidate[] candidates, Type[] index, Type[] arguments,
                                   List<Candidate> seen, List<Candidate> notInferred)
        {
            Resolution r = OverloadResolution.Resolve(candidates, index, null, true, notInferred);
            if (r.IsAmbiguous) throw BindingErrors.Ambiguous(kind, type, null, arguments, null, r.First, r.Second);
            seen.AddRange(candidates);
            return r.Best;
        }

        // An array's element: its runtime methods Get(int, ...) and Set(int, ..., T).
        static CallPlan BindElement(BindKind kind, Type type, Type[] index, Type[] arguments, List<Candidate> seen,
                                    List<Candidate> notInferred)
        {
            var get = new Candidate(type.GetMethod("Get"), null, false);
            Resolution r = OverloadResolution.Resolve(new[] { get }, index, null, false, notInferred);
            if (r.Best == null)
            {
                seen.Add(get);
                throw BindingErrors.NoneApplies(kind, type, null, arguments, null, seen, notInferred);
            }
            bool set = kind == BindKind.IndexerSet;
            MethodInfo accessor = set ? type.GetMethod("Set") : (MethodInfo)get.Method;
            return PlanOf(kind, r.Best, index, null, accessor, ValueStep(set, arguments, type.GetElementType(), "the element"));
        }

        // A set's value (the last argument) to the member's type; null for a get.
        static ValueConversion[] ValueStep(bool set, Type[] arguments, Type target, string what)
        {
            if (!set) return null;
            Type value = arguments[arguments.Length - 1];
            ConversionKind k = Applicability.Convert(value, target, PassingMode.Value);
            if (k == ConversionKind.None) throw BindingErrors.NotAssignable(value, target, what);
            return new[] { ValueConversion.For(value, target, k) };
        }

        static CallPlan BindMember(BindKind kind, Type type, string name, Type[] arguments)
        {
            bool isStatic = kind == BindKind.StaticGet || kind == BindKind.StaticSet;
            bool set = kind == BindKind.Set || kind == BindKind.StaticSet;
            if (arguments.Length != (set ? 1 : 0))
                throw new ArgumentException(set ? "a set takes one value" : "a get takes no arguments");
            MemberInfo first, second;
            MemberInfo member = MemberLookup.Find(type, name, isStatic, out first, out second);
            // A static property or field through an instance: Java reaches them so (C# through the type only).
            if (member == null && first == null && !isStatic)
                member = MemberLookup.Find(type, name, true, out first, out second);
            if (member == null)
            {
                if (first != null) throw BindingErrors.AmbiguousMember(type, name, first, second);
                throw BindingErrors.NoMember(kind, type, name);
            }
            var property = member as PropertyInfo;
            var field = member as FieldInfo;
            MethodInfo accessor = null;
            if (property != null)
            {
                accessor = set ? property.GetSetMethod() : property.GetGetMethod();
                if (accessor == null) throw BindingErrors.NoAccessor(type, member, set);
            }
            else if (set && (field.IsInitOnly || field.IsLiteral))
            {
                throw BindingErrors.NoAccessor(type, member, true);
            }
            ValueConversion[] conversions = NoConversions;
            if (set)
                conversions = ValueStep(true, arguments, property != null ? property.PropertyType : field.FieldType,
                                        member.Name);
            return new CallPlan(kind, accessor, member, null, false, false, NoPositions, conversions, 0, null);
        }

        static CallPlan PlanOf(BindKind kind, Form f, Type[] arguments, Type created, MethodInfo accessor)
        {
            return PlanOf(kind, f, arguments, created, accessor, null);
        }

        // The plan of a chosen form: arguments are those resolution saw (the
        // receiver first for an extension); more holds a set's value step.
        static CallPlan PlanOf(BindKind kind, Form f, Type[] arguments, Type created, MethodInfo accessor,
                               ValueConversion[] more)
        {
            Candidate c = f.Candidate;
            int n = arguments.Length;
            var conversions = new ValueConversion[n + (more == null ? 0 : more.Length)];
            for (int i = 0; i < n; i++)
                conversions[i] = arguments[i] == null ? null : ValueConversion.For(arguments[i], f.ArgumentTargets[i], f.Kinds[i]);
            if (more != null) Array.Copy(more, 0, conversions, n, more.Length);
            int positional = f.Expanded ? c.Count - 1 : c.Count;
            int offset = c.IsExtension ? 1 : 0;
            var byRef = new List<int>();
            for (int i = 0; i < Math.Min(n, positional); i++)
                if (c.Modes[i] == PassingMode.Reference) byRef.Add(i - offset);
            Type element = f.Expanded ? f.ClosedTypes[c.Count - 1].GetElementType() : null;
            MethodBase method = accessor ?? f.Method;
            MemberInfo member = c.Indexer;
            return new CallPlan(kind, method, member, created, c.IsExtension, f.Expanded,
                                byRef.Count == 0 ? NoPositions : byRef.ToArray(), conversions, positional, element);
        }

        static readonly int[] NoPositions = new int[0];
        static readonly ValueConversion[] NoConversions = new ValueConversion[0];
    }
}
