using System;
using System.Reflection;

namespace Bexil.Runtime.Binding
{
    // A candidate in a form that takes the arguments: normal (optional
    // parameters left out take their defaults) or expanded (the params
    // array's elements given one by one), closed over its type arguments.
    sealed class Form
    {
        internal Candidate Candidate;
        internal MethodBase Method;          // closed over the type arguments
        internal bool Expanded;
        internal Type[] ArgumentTargets;     // the parameter (or params element) type each argument converts to
        internal ConversionKind[] Kinds;     // the conversion of each argument
        internal int DefaultsUsed;           // parameters left to their defaults
        internal Type[] ClosedTypes;         // the closed method's parameter types (element types of by-ref ones)

        // The declared (open) type each argument goes to, for "more specific".
        internal Type DeclaredTarget(int argument)
        {
            Type[] declared = Candidate.DeclaredTypes;
            if (Expanded && argument >= Candidate.Count - 1)
            {
                Type array = declared[Candidate.Count - 1];
                return array.IsArray ? array.GetElementType() : array;
            }
            return declared[argument];
        }
    }

    static class Applicability
    {
        // The candidate in its normal form if that takes the arguments, else
        // in its expanded form; null if neither does. inferenceFailed is set
        // when the candidate is generic and its type arguments could not be
        // inferred (or did not fit its constraints).
        internal static Form Of(Candidate c, Type[] arguments, Type[] typeArguments, ref bool inferenceFailed)
        {
            return Try(c, arguments, typeArguments, false, ref inferenceFailed) ??
                   (c.HasParamArray ? Try(c, arguments, typeArguments, true, ref inferenceFailed) : null);
        }

        static Form Try(Candidate c, Type[] arguments, Type[] typeArguments, bool expanded, ref bool inferenceFailed)
        {
            int n = arguments.Length, count = c.Count;
            int positional = expanded ? count - 1 : count; // parameters that take one argument each
            if (!expanded && n > count) return null;
            int defaults = 0;
            for (int i = n; i < positional; i++)
            {
                if (!c.IsOptional(i)) return null;
                defaults++;
            }
            var declared = new Type[n];
            var modes = new PassingMode[n];
            for (int i = 0; i < n; i++)
            {
                bool element = i >= positional;
                declared[i] = element ? c.ElementType : c.Types[i];
                modes[i] = element ? PassingMode.Value : c.Modes[i];
            }
            MethodBase method = c.Method;
            Type[] targets = declared;
            Type[] closedTypes = c.Types;
            if (c.IsGeneric)
            {
                int arity = method.GetGenericArguments().Length;
                Type[] chosen = typeArguments ?? TypeInference.Infer(arity, arguments, declared, modes);
                if (chosen == null || chosen.Length != arity)
                {
                    if (typeArguments == null) inferenceFailed = true;
                    return null;
                }
                method = Close((MethodInfo)method, chosen);
                if (method == null || !Candidate.IsCallable(method))
                {
                    if (typeArguments == null) inferenceFailed = true;
                    return null;
                }
                closedTypes = ElementTypes(method.GetParameters());
                targets = new Type[n];
                for (int i = 0; i < n; i++)
                    targets[i] = i >= positional ? closedTypes[count - 1].GetElementType() : closedTypes[i];
            }
            else if (typeArguments != null)
            {
                return null;
            }
            var kinds = new ConversionKind[n];
            for (int i = 0; i < n; i++)
            {
                kinds[i] = Convert(arguments[i], targets[i], modes[i]);
                if (kinds[i] == ConversionKind.None) return null;
                // An extension's receiver converts by identity, reference or boxing only.
                if (i == 0 && c.IsExtension && kinds[i] != ConversionKind.Identity &&
                    kinds[i] != ConversionKind.Reference && kinds[i] != ConversionKind.Boxing)
                    return null;
            }
            var form = new Form();
            form.Candidate = c;
            form.Method = method;
            form.Expanded = expanded;
            form.ArgumentTargets = targets;
            form.Kinds = kinds;
            form.DefaultsUsed = defaults;
            form.ClosedTypes = closedTypes;
            return form;
        }

        // The generic method over these type arguments; null where they break its constraints.
        static MethodInfo Close(MethodInfo definition, Type[] typeArguments)
        {
            try
            {
                return definition.MakeGenericMethod(typeArguments);
            }
            catch (ArgumentException)
            {
                return null;
            }
        }

        static Type[] ElementTypes(ParameterInfo[] parameters)
        {
            var types = new Type[parameters.Length];
            for (int i = 0; i < types.Length; i++)
            {
                Type t = parameters[i].ParameterType;
                types[i] = t.IsByRef ? t.GetElementType() : t;
            }
            return types;
        }

        // An argument (its type; a by-ref type for a holder; OutHolder for a
        // holder of no type) to a parameter of type target passed by mode.
        // ref and out take holders only, of exactly their type; value and in
        // parameters take values by implicit conversion (in also a holder of its type).
        internal static ConversionKind Convert(Type argument, Type target, PassingMode mode)
        {
            bool holder = argument != null && argument.IsByRef;
            if (mode == PassingMode.Reference)
            {
                if (!holder) return ConversionKind.None;
                return ReferenceEquals(argument, CallBinder.OutHolder) || argument.GetElementType() == target
                           ? ConversionKind.ByRef : ConversionKind.None;
            }
            if (holder)
            {
                return mode == PassingMode.In && !ReferenceEquals(argument, CallBinder.OutHolder) &&
                       argument.GetElementType() == target ? ConversionKind.Identity : ConversionKind.None;
            }
            return Conversions.Classify(argument, target);
        }
    }
}
