using System;
using System.Reflection;

namespace Bexil.Runtime
{
    // Delegates of primitive shapes made of Java callbacks: a delegate type
    // whose Invoke takes and returns only the primitives of one of these
    // shapes calls the Java object straight through the dispatcher's method
    // for it, with no argument array, boxes or frame, when the object
    // implements the shape's Java interface (asked once per callback, at its
    // first call). Any other object takes the general way, with the same
    // conversions as every other delegate.
    static class TypedCallbacks
    {
        // The shapes, in the native side's order (java_callbacks.cpp), each
        // with the Java interface it needs and the Invoke signature it serves.
        internal const int IntUnary = 0;       // IntUnaryOperator: int -> int
        internal const int IntBinary = 1;      // IntBinaryOperator: int, int -> int
        internal const int LongUnary = 2;      // LongUnaryOperator: long -> long
        internal const int LongBinary = 3;     // LongBinaryOperator: long, long -> long
        internal const int DoubleUnary = 4;    // DoubleUnaryOperator: double -> double
        internal const int DoubleBinary = 5;   // DoubleBinaryOperator: double, double -> double
        internal const int IntPredicate = 6;   // IntPredicate: int -> bool
        internal const int Runnable = 7;       // Runnable: () -> void

        static readonly Type[][] Parameters =
        {
            new[] { typeof(int) }, new[] { typeof(int), typeof(int) }, new[] { typeof(long) },
            new[] { typeof(long), typeof(long) }, new[] { typeof(double) }, new[] { typeof(double), typeof(double) },
            new[] { typeof(int) }, new Type[0],
        };

        static readonly Type[] Results =
        {
            typeof(int), typeof(int), typeof(long), typeof(long), typeof(double), typeof(double), typeof(bool),
            typeof(void),
        };

        static readonly string[] Methods =
        {
            "IntUnaryCall", "IntBinaryCall", "LongUnaryCall", "LongBinaryCall", "DoubleUnaryCall", "DoubleBinaryCall",
            "IntPredicateCall", "RunnableCall",
        };

        static readonly MethodInfo[] Targets = Array.ConvertAll(
            Methods, name => typeof(TypedCall).GetMethod(name, BindingFlags.Instance | BindingFlags.NonPublic));

        // The shape of a delegate type's Invoke, or -1.
        internal static int ShapeOf(Type delegateType)
        {
            MethodInfo invoke = delegateType.GetMethod("Invoke");
            ParameterInfo[] ps = invoke.GetParameters();
            for (int shape = 0; shape < Results.Length; shape++)
            {
                if (invoke.ReturnType != Results[shape] || ps.Length != Parameters[shape].Length) continue;
                bool same = true;
                for (int i = 0; i < ps.Length && same; i++) same = ps[i].ParameterType == Parameters[shape][i];
                if (same) return shape;
            }
            return -1;
        }

        // A delegate of the type, of that shape, calling the callback.
        internal static Delegate Make(JavaCallback callback, Type delegateType, int shape)
        {
            return Delegate.CreateDelegate(delegateType, new TypedCall(callback, shape), Targets[shape]);
        }
    }

    // What a delegate of a primitive shape is bound to: the callback, and the
    // dispatcher's method for its shape once asked for (Unresolved until the
    // first call; None when the Java object does not implement the shape's
    // interface, and the general way serves it).
    sealed unsafe class TypedCall
    {
        static readonly IntPtr Unresolved = IntPtr.Zero;
        static readonly IntPtr None = new IntPtr(-1);

        readonly JavaCallback callback;
        readonly int shape;
        IntPtr method;

        internal TypedCall(JavaCallback callback, int shape)
        {
            this.callback = callback;
            this.shape = shape;
        }

        // The dispatcher's method, or None.
        IntPtr Method()
        {
            IntPtr m = method;
            if (m != Unresolved) return m;
            m = callback.TypedMethod(shape);
            method = m == IntPtr.Zero ? None : m;
            return method;
        }

        object General(params object[] args) { return callback.Invoke(args); }

        int IntUnaryCall(int a)
        {
            IntPtr m = Method();
            if (m == None) return JavaCallbacks.ResultAs<int>(General(a));
            return (int)callback.CallTyped(m, shape, a, 0);
        }

        int IntBinaryCall(int a, int b)
        {
            IntPtr m = Method();
            if (m == None) return JavaCallbacks.ResultAs<int>(General(a, b));
            return (int)callback.CallTyped(m, shape, a, b);
        }

        long LongUnaryCall(long a)
        {
            IntPtr m = Method();
            if (m == None) return JavaCallbacks.ResultAs<long>(General(a));
            return callback.CallTyped(m, shape, a, 0);
        }

        long LongBinaryCall(long a, long b)
        {
            IntPtr m = Method();
            if (m == None) return JavaCallbacks.ResultAs<long>(General(a, b));
            return callback.CallTyped(m, shape, a, b);
        }

        double DoubleUnaryCall(double a)
        {
            IntPtr m = Method();
            if (m == None) return JavaCallbacks.ResultAs<double>(General(a));
            return BitConverter.Int64BitsToDouble(callback.CallTyped(m, shape, BitConverter.DoubleToInt64Bits(a), 0));
        }

        double DoubleBinaryCall(double a, double b)
        {
            IntPtr m = Method();
            if (m == None) return JavaCallbacks.ResultAs<double>(General(a, b));
            return BitConverter.Int64BitsToDouble(callback.CallTyped(m, shape, BitConverter.DoubleToInt64Bits(a),
                                                                     BitConverter.DoubleToInt64Bits(b)));
        }

        bool IntPredicateCall(int a)
        {
            IntPtr m = Method();
            if (m == None) return JavaCallbacks.ResultAs<bool>(General(a));
            return callback.CallTyped(m, shape, a, 0) != 0;
        }

        void RunnableCall()
        {
            IntPtr m = Method();
            if (m == None)
            {
                General();
                return;
            }
            callback.CallTyped(m, shape, 0, 0);
        }
    }
}
