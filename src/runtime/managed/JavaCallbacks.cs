using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq.Expressions;
using System.Reflection;

namespace Bexil.Runtime
{
    // Java callbacks as the .NET values a member takes: a delegate of the
    // parameter's type whose body calls the callback with its arguments and
    // converts the result to the delegate's return type. The delegate's
    // shape is compiled once per delegate type.
    public static class JavaCallbacks
    {
        static readonly Dictionary<Type, Func<JavaCallback, Delegate>> Factories =
            new Dictionary<Type, Func<JavaCallback, Delegate>>();

        static readonly MethodInfo InvokeMethod = typeof(JavaCallback).GetMethod("Invoke");
        static readonly MethodInfo ResultAsMethod = typeof(JavaCallbacks).GetMethod("ResultAs");

        // The arguments of the member chosen, with each Java callback made
        // the delegate its parameter takes.
        internal static void Adapt(MethodBase m, object[] args)
        {
            ParameterInfo[] ps = null;
            for (int i = 0; i < args.Length; i++)
            {
                var callback = args[i] as JavaCallback;
                if (callback == null) continue;
                if (ps == null) ps = m.GetParameters();
                args[i] = AsDelegate(callback, ps[i].ParameterType);
            }
        }

        // A value for a property or field of type t.
        internal static object Adapt(object value, Type t)
        {
            var callback = value as JavaCallback;
            if (callback == null) return value;
            if (!callback.ConvertsTo(t))
                throw new InvalidCastException("a Java callback of " + callback.Arity + " parameters does not convert to " + t);
            return AsDelegate(callback, t);
        }

        internal static Delegate AsDelegate(JavaCallback callback, Type delegateType)
        {
            Func<JavaCallback, Delegate> factory;
            lock (Factories)
            {
                if (!Factories.TryGetValue(delegateType, out factory))
                    Factories[delegateType] = factory = Factory(delegateType);
            }
            return factory(callback);
        }

        // callback => (p0, p1, ...) => ResultAs<R>(callback.Invoke(new object[] { p0, p1, ... }))
        static Func<JavaCallback, Delegate> Factory(Type delegateType)
        {
            MethodInfo invoke = delegateType.GetMethod("Invoke");
            ParameterInfo[] ps = invoke.GetParameters();
            var parameters = new ParameterExpression[ps.Length];
            var boxed = new Expression[ps.Length];
            for (int i = 0; i < ps.Length; i++)
            {
                if (ps[i].ParameterType.IsByRef)
                    throw new NotSupportedException("bexil: a Java callback cannot stand for " + delegateType +
                                                    ", which has a ref or out parameter");
                parameters[i] = Expression.Parameter(ps[i].ParameterType, ps[i].Name);
                boxed[i] = Expression.Convert(parameters[i], typeof(object));
            }
            ParameterExpression callback = Expression.Parameter(typeof(JavaCallback), "callback");
            Expression call = Expression.Call(callback, InvokeMethod, Expression.NewArrayInit(typeof(object), boxed));
            Expression body = invoke.ReturnType == typeof(void)
                                  ? (Expression)Expression.Block(typeof(void), call)
                                  : Expression.Call(ResultAsMethod.MakeGenericMethod(invoke.ReturnType), call);
            LambdaExpression inner = Expression.Lambda(delegateType, body, parameters);
            return Expression.Lambda<Func<JavaCallback, Delegate>>(Expression.Convert(inner, typeof(Delegate)), callback)
                .Compile();
        }

        // A Java result as the .NET type asked for: an instance of it as it
        // is, a number converted when the conversion keeps its value, null
        // where the type takes one.
        public static T ResultAs<T>(object value)
        {
            return (T)ResultAs(value, typeof(T));
        }

        internal static object ResultAs(object value, Type t)
        {
            if (t == typeof(void)) return null;
            if (value == null)
            {
                if (t.IsValueType && Nullable.GetUnderlyingType(t) == null)
                    throw new InvalidCastException("the Java callback returned null where .NET expects a " + t);
                return null;
            }
            if (t.IsInstanceOfType(value)) return value;
            Type target = Nullable.GetUnderlyingType(t) ?? t;
            if (target.IsInstanceOfType(value)) return value;
            if (value is IConvertible && !(value is string) && !(value is bool) && (value is char) == (target == typeof(char)) &&
                (target.IsPrimitive || target == typeof(decimal)))
            {
                object converted;
                try
                {
                    converted = Convert.ChangeType(value, target, CultureInfo.InvariantCulture);
                }
                catch (OverflowException)
                {
                    throw new InvalidCastException("the Java callback's " + value + " does not fit " + target);
                }
                if (Convert.ChangeType(converted, value.GetType(), CultureInfo.InvariantCulture).Equals(value)) return converted;
                throw new InvalidCastException("the Java callback's " + value + " does not fit " + target);
            }
            return Mismatch(value, t);
        }

        static object Mismatch(object value, Type t)
        {
            throw new InvalidCastException("the Java callback returned a " + value.GetType() + " where .NET expects a " + t);
        }
    }
}
