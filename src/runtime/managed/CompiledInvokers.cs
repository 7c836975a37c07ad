using System;
using System.Reflection;
using System.Reflection.Emit;
using System.Runtime.InteropServices;

namespace Bexil.Runtime
{
    // Compiled stand-ins for MethodBase.Invoke, PropertyInfo.GetValue and
    // Activator.CreateInstance, for members whose parameter types are exactly
    // the arguments' run-time types, so no argument needs the binder's
    // coercion. They make the same call: an instance method virtually on its
    // target, the result boxed (null for void). Everything the member raises
    // is wrapped in TargetInvocationException, as reflection wraps it.
    static unsafe class CompiledInvokers
    {
        internal delegate object Invoker(object target, object[] args);
        // The same call with whole-number arguments read from native memory,
        // one long each: no argument array, no boxes.
        internal delegate object WholeInvoker(object target, long* args);
        // The same call with its arguments read in place from the API's
        // argument slots (SlotTags says which) and its result written
        // straight into the result slot, for a method that returns an int,
        // long, bool, double or nothing: no copy, no box, nothing to encode
        // afterwards.
        internal delegate void DirectInvoker(object target, ApiSlot* args, ApiSlot* result);
        // A call with its arguments read in place from the API's argument
        // slots (SlotTags says which), its result boxed.
        internal delegate object SlotInvoker(object target, ApiSlot* args);

        // Whether every parameter of a method that fits is an int or a long
        // (what the Integer and Long rows decode to).
        internal static bool TakesWholeNumbers(MethodInfo m)
        {
            foreach (ParameterInfo p in m.GetParameters())
                if (p.ParameterType != typeof(int) && p.ParameterType != typeof(long)) return false;
            return true;
        }

        // The tag the API's slot of each parameter carries when the Java value
        // is exactly of the parameter's type (an Integer for an int, a Long
        // for a long, a Double, a Boolean, a String): null when a parameter
        // is of another type.
        internal static int[] SlotTags(MethodBase m)
        {
            ParameterInfo[] ps = m.GetParameters();
            var tags = new int[ps.Length];
            for (int i = 0; i < ps.Length; i++)
            {
                Type p = ps[i].ParameterType;
                tags[i] = p == typeof(int) ? ApiCodes.Int32
                          : p == typeof(long) ? ApiCodes.Int64
                          : p == typeof(double) ? ApiCodes.Double
                          : p == typeof(bool) ? ApiCodes.Boolean
                          : p == typeof(string) ? ApiCodes.String : -1;
                if (tags[i] < 0) return null;
            }
            return tags;
        }

        // Whether a method can be called by a compiled invoker with these
        // argument types: the types equal, no by-reference or pointer types,
        // nothing generic left open, and no value type as the target (the
        // reflective call works on the boxed target itself, a compiled one
        // would on a copy).
        internal static bool Fits(MethodBase m, Type[] argumentTypes)
        {
            if (m.ContainsGenericParameters || m.CallingConvention == CallingConventions.VarArgs) return false;
            Type declaring = m.DeclaringType;
            if (declaring == null || declaring.IsInterface) return false;
            if (!m.IsStatic && declaring.IsValueType) return false;
            ParameterInfo[] ps = m.GetParameters();
            if (ps.Length != argumentTypes.Length) return false;
            for (int i = 0; i < ps.Length; i++)
            {
                Type p = ps[i].ParameterType;
                if (p != argumentTypes[i] || p.IsByRef || p.IsPointer) return false;
            }
            var method = m as MethodInfo;
            if (method != null && (method.ReturnType.IsByRef || method.ReturnType.IsPointer)) return false;
            return true;
        }

        // A constructor Activator.CreateInstance would run as a plain new object.
        internal static bool FitsConstructor(ConstructorInfo c, Type[] argumentTypes)
        {
            Type t = c.DeclaringType;
            if (t == null || t.IsValueType || t.IsAbstract || t.ContainsGenericParameters || t.IsCOMObject) return false;
            if (typeof(Delegate).IsAssignableFrom(t) || typeof(ContextBoundObject).IsAssignableFrom(t)) return false;
            if (t == typeof(string) || t.IsArray) return false;
            ParameterInfo[] ps = c.GetParameters();
            if (ps.Length != argumentTypes.Length) return false;
            for (int i = 0; i < ps.Length; i++)
            {
                Type p = ps[i].ParameterType;
                if (p != argumentTypes[i] || p.IsByRef || p.IsPointer) return false;
            }
            return true;
        }

        internal delegate void Setter(object target, object value);

        // Whether a property's assignment can be compiled: a setter (public
        // or not, as reflection finds it), on a class, of a plain type.
        internal static bool FitsSetter(PropertyInfo p)
        {
            MethodInfo set = p.GetSetMethod(true);
            if (set == null || set.GetParameters().Length != 1) return false;
            Type t = p.PropertyType;
            return !t.IsByRef && !t.IsPointer && !t.ContainsGenericParameters && Fits(set, new[] { t });
        }

        // void (object target, object value): the target cast to the
        // property's class, the value unboxed or cast to its type, the setter.
        internal static Setter ForSetter(PropertyInfo p)
        {
            MethodInfo set = p.GetSetMethod(true);
            var dm = new DynamicMethod("bexil$set_" + p.Name, typeof(void), new[] { typeof(object), typeof(object) },
                typeof(CompiledInvokers).Module, true);
            ILGenerator il = dm.GetILGenerator();
            if (!set.IsStatic)
            {
                il.Emit(OpCodes.Ldarg_0);
                il.Emit(OpCodes.Castclass, set.DeclaringType);
            }
            il.Emit(OpCodes.Ldarg_1);
            il.Emit(p.PropertyType.IsValueType ? OpCodes.Unbox_Any : OpCodes.Castclass, p.PropertyType);
            il.Emit(set.IsVirtual && !set.IsStatic ? OpCodes.Callvirt : OpCodes.Call, set);
            il.Emit(OpCodes.Ret);
            return (Setter)dm.CreateDelegate(typeof(Setter));
        }

        // Calls a compiled setter with reflection's wrapping of what it raises.
        internal static void Call(Setter setter, object target, object value)
        {
            try
            {
                setter(target, value);
            }
            catch (Exception e)
            {
                if (e is System.Threading.ThreadAbortException) throw;
                throw new TargetInvocationException(e);
            }
        }

        internal static Invoker ForMethod(MethodInfo m)
        {
            return (Invoker)MethodCall(m, "", typeof(object[]), LoadArguments).CreateDelegate(typeof(Invoker));
        }

        internal static WholeInvoker ForWholeNumbers(MethodInfo m)
        {
            return (WholeInvoker)MethodCall(m, "$whole", typeof(long*), LoadWholeNumbers)
                .CreateDelegate(typeof(WholeInvoker));
        }

        // Null for a method whose result the slot's writers do not take.
        internal static DirectInvoker ForDirect(MethodInfo m)
        {
            MethodInfo write = ResultWriter(m.ReturnType);
            if (write == null) return null;
            var dm = new DynamicMethod("bexil$" + m.Name + "$direct", typeof(void),
                new[] { typeof(object), typeof(ApiSlot*), typeof(ApiSlot*) }, typeof(CompiledInvokers).Module, true);
            ILGenerator il = dm.GetILGenerator();
            il.Emit(OpCodes.Ldarg_2); // the slot, under the result, for the writer
            EmitCall(il, m, LoadSlotValues);
            il.Emit(OpCodes.Call, write);
            il.Emit(OpCodes.Ret);
            return (DirectInvoker)dm.CreateDelegate(typeof(DirectInvoker));
        }

        // For a method that SlotTags takes.
        internal static SlotInvoker ForSlots(MethodInfo m)
        {
            return (SlotInvoker)MethodCall(m, "$slots", typeof(ApiSlot*), LoadSlotValues).CreateDelegate(typeof(SlotInvoker));
        }

        // The same for a constructor that FitsConstructor and SlotTags take (the target is not read).
        internal static SlotInvoker ForSlots(ConstructorInfo c)
        {
            return (SlotInvoker)ConstructorCall(c, "$slots", typeof(ApiSlot*), LoadSlotValues)
                .CreateDelegate(typeof(SlotInvoker));
        }

        // Each parameter's value from its slot (argument 1 points at the
        // first): a whole number or a double from the bits, a bool from
        // whether they are 0, a string made of the slot's chars.
        static void LoadSlotValues(ILGenerator il, ParameterInfo[] ps)
        {
            int bits = (int)Marshal.OffsetOf(typeof(ApiSlot), "Bits");
            MethodInfo text = typeof(ApiValues).GetMethod("SlotText", BindingFlags.Static | BindingFlags.NonPublic);
            for (int i = 0; i < ps.Length; i++)
            {
                Type p = ps[i].ParameterType;
                bool isText = p == typeof(string);
                int offset = i * sizeof(ApiSlot) + (isText ? 0 : bits);
                il.Emit(OpCodes.Ldarg_1);
                if (offset > 0)
                {
                    il.Emit(OpCodes.Ldc_I4, offset);
                    il.Emit(OpCodes.Add);
                }
                if (isText)
                {
                    il.Emit(OpCodes.Call, text);
                }
                else if (p == typeof(double))
                {
                    il.Emit(OpCodes.Ldind_R8);
                }
                else
                {
                    il.Emit(OpCodes.Ldind_I8);
                    if (p == typeof(int))
                    {
                        il.Emit(OpCodes.Conv_I4);
                    }
                    else if (p == typeof(bool))
                    {
                        il.Emit(OpCodes.Ldc_I4_0);
                        il.Emit(OpCodes.Conv_I8);
                        il.Emit(OpCodes.Cgt_Un);
                    }
                }
            }
        }

        static MethodInfo ResultWriter(Type returnType)
        {
            string name = returnType == typeof(int) ? "WriteInt32"
                          : returnType == typeof(long) ? "WriteInt64"
                          : returnType == typeof(bool) ? "WriteBoolean"
                          : returnType == typeof(double) ? "WriteDouble"
                          : returnType == typeof(void) ? "WriteVoid" : null;
            return name == null ? null : typeof(ApiValues).GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic);
        }

        // Calls a direct invoker when one is given (its result written into
        // result; null answered), else the slot invoker (its result
        // answered); what the member raises is raised as itself (Raised).
        internal static object Call(DirectInvoker direct, SlotInvoker slots, object target, ApiSlot* args,
                                    ApiSlot* result)
        {
            try
            {
                if (direct == null) return slots(target, args);
                direct(target, args, result);
                return null;
            }
            catch (Exception e)
            {
                if (e is System.Threading.ThreadAbortException) throw;
                throw new Raised(e);
            }
        }

        // object (object target, <argsType> args): the target cast to the
        // method's class (none for a static method), the arguments as
        // loadArguments loads them, the call, the result boxed.
        static DynamicMethod MethodCall(MethodInfo m, string suffix, Type argsType,
                                        Action<ILGenerator, ParameterInfo[]> loadArguments)
        {
            var dm = new DynamicMethod("bexil$" + m.Name + suffix, typeof(object), new[] { typeof(object), argsType },
                typeof(CompiledInvokers).Module, true);
            ILGenerator il = dm.GetILGenerator();
            EmitCall(il, m, loadArguments);
            ReturnBoxed(il, m.ReturnType);
            return dm;
        }

        // The call of m on argument 0 (none for a static method), its
        // arguments as loadArguments loads them. A struct's own method runs
        // on the boxed target itself (unbox gives its address), as
        // reflection's does.
        static void EmitCall(ILGenerator il, MethodInfo m, Action<ILGenerator, ParameterInfo[]> loadArguments)
        {
            bool onStruct = !m.IsStatic && m.DeclaringType.IsValueType;
            if (!m.IsStatic)
            {
                il.Emit(OpCodes.Ldarg_0);
                il.Emit(onStruct ? OpCodes.Unbox : OpCodes.Castclass, m.DeclaringType);
            }
            loadArguments(il, m.GetParameters());
            il.Emit(m.IsVirtual && !m.IsStatic && !onStruct ? OpCodes.Callvirt : OpCodes.Call, m);
        }

        // Each parameter's long from native memory, an int narrowed (read from at most 9 digits: exact).
        static void LoadWholeNumbers(ILGenerator il, ParameterInfo[] ps)
        {
            for (int i = 0; i < ps.Length; i++)
            {
                il.Emit(OpCodes.Ldarg_1);
                if (i > 0)
                {
                    il.Emit(OpCodes.Ldc_I4, i * sizeof(long));
                    il.Emit(OpCodes.Add);
                }
                il.Emit(OpCodes.Ldind_I8);
                if (ps[i].ParameterType == typeof(int)) il.Emit(OpCodes.Conv_I4);
            }
        }

        internal static Invoker ForConstructor(ConstructorInfo c)
        {
            return (Invoker)ConstructorCall(c, "", typeof(object[]), LoadArguments).CreateDelegate(typeof(Invoker));
        }

        // object (object target, <argsType> args): the target not read, the
        // arguments as loadArguments loads them, the new object.
        static DynamicMethod ConstructorCall(ConstructorInfo c, string suffix, Type argsType,
                                             Action<ILGenerator, ParameterInfo[]> loadArguments)
        {
            var dm = new DynamicMethod("bexil$new" + suffix, typeof(object), new[] { typeof(object), argsType },
                typeof(CompiledInvokers).Module, true);
            ILGenerator il = dm.GetILGenerator();
            loadArguments(il, c.GetParameters());
            il.Emit(OpCodes.Newobj, c);
            il.Emit(OpCodes.Ret);
            return dm;
        }

        static void LoadArguments(ILGenerator il, ParameterInfo[] ps)
        {
            for (int i = 0; i < ps.Length; i++)
            {
                Type p = ps[i].ParameterType;
                il.Emit(OpCodes.Ldarg_1);
                il.Emit(OpCodes.Ldc_I4, i);
                il.Emit(OpCodes.Ldelem_Ref);
                il.Emit(p.IsValueType ? OpCodes.Unbox_Any : OpCodes.Castclass, p);
            }
        }

        static void ReturnBoxed(ILGenerator il, Type returnType)
        {
            if (returnType == typeof(void)) il.Emit(OpCodes.Ldnull);
            else if (returnType.IsValueType) il.Emit(OpCodes.Box, returnType);
            il.Emit(OpCodes.Ret);
        }

        // The same for an invoker over whole numbers.
        internal static object Call(WholeInvoker invoker, object target, long* args)
        {
            try
            {
                return invoker(target, args);
            }
            catch (Exception e)
            {
                if (e is System.Threading.ThreadAbortException) throw;
                throw new TargetInvocationException(e);
            }
        }

        // Calls a compiled invoker with reflection's wrapping of what it raises.
        internal static object Call(Invoker invoker, object target, object[] args)
        {
            try
            {
                return invoker(target, args);
            }
            catch (Exception e)
            {
                if (e is System.Threading.ThreadAbortException) throw; // goes on as it is
                throw new TargetInvocationException(e);
            }
        }
    }
}
