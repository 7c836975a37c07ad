using System;
using System.Collections.Generic;
using System.Reflection;
using System.Reflection.Emit;

namespace Bexil.Runtime
{
    // A Java object as a .NET interface: a proxy type, made at run time once
    // per interface (Reflection.Emit, on both runtimes), whose every method
    // calls the Java object's method of the same name with its arguments
    // and converts the result to the method's return type.
    static class JavaProxies
    {
        static readonly Dictionary<Type, ConstructorInfo> Made = new Dictionary<Type, ConstructorInfo>();
        static ModuleBuilder module;
        static int count;

        static readonly MethodInfo CallJavaMethod =
            typeof(JavaProxy).GetMethod("CallJava", BindingFlags.NonPublic | BindingFlags.Instance);
        static readonly MethodInfo ResultAsMethod = typeof(JavaCallbacks).GetMethod("ResultAs");
        static readonly ConstructorInfo BaseConstructor =
            typeof(JavaProxy).GetConstructor(BindingFlags.NonPublic | BindingFlags.Instance, null,
                                             new[] { typeof(JavaCallback) }, null);

        internal static object Implement(Type iface, object implementation)
        {
            var callback = implementation as JavaCallback;
            if (callback == null) throw new ArgumentException("bexil: an interface's implementation must be a Java object");
            if (!iface.IsInterface)
            {
                callback.Close();
                throw new ArgumentException(iface + " is not an interface");
            }
            ConstructorInfo c;
            try
            {
                lock (Made)
                {
                    if (!Made.TryGetValue(iface, out c)) Made[iface] = c = Build(iface);
                }
            }
            catch (Exception)
            {
                callback.Close();
                throw;
            }
            return c.Invoke(new object[] { callback });
        }

        static ConstructorInfo Build(Type iface)
        {
            if (iface.ContainsGenericParameters)
                throw new NotSupportedException("bexil: " + iface + " is an open generic interface: name its type arguments");
            if (module == null)
            {
                AssemblyBuilder a = AssemblyBuilder.DefineDynamicAssembly(new AssemblyName("bexil-java-proxies"),
                                                                          AssemblyBuilderAccess.Run);
                module = a.DefineDynamicModule("bexil-java-proxies");
            }
            TypeBuilder t = module.DefineType("Bexil.JavaProxies." + iface.Name.Replace('`', '_') + "_" + (++count),
                                              TypeAttributes.Public | TypeAttributes.Sealed | TypeAttributes.Class,
                                              typeof(JavaProxy), new[] { iface });
            ConstructorBuilder ctor = t.DefineConstructor(MethodAttributes.Public, CallingConventions.Standard,
                                                          new[] { typeof(JavaCallback) });
            ILGenerator il = ctor.GetILGenerator();
            il.Emit(OpCodes.Ldarg_0);
            il.Emit(OpCodes.Ldarg_1);
            il.Emit(OpCodes.Call, BaseConstructor);
            il.Emit(OpCodes.Ret);
            var interfaces = new List<Type> { iface };
            interfaces.AddRange(iface.GetInterfaces());
            foreach (Type i in interfaces)
                foreach (MethodInfo m in i.GetMethods())
                    Forward(t, i, m);
            return t.CreateTypeInfo().AsType().GetConstructor(new[] { typeof(JavaCallback) });
        }

        // The method m of interface i, as a call of the Java method of its name.
        static void Forward(TypeBuilder t, Type i, MethodInfo m)
        {
            if (m.IsGenericMethodDefinition)
                throw new NotSupportedException("bexil: " + i + "." + m.Name + " is a generic method, which a Java " +
                                                "object cannot implement yet");
            ParameterInfo[] ps = m.GetParameters();
            var types = new Type[ps.Length];
            for (int k = 0; k < ps.Length; k++)
            {
                types[k] = ps[k].ParameterType;
                if (types[k].IsByRef)
                    throw new NotSupportedException("bexil: " + i + "." + m.Name + " has a ref or out parameter, which " +
                                                    "a Java object cannot implement");
            }
            MethodBuilder b = t.DefineMethod(i.FullName + "." + m.Name,
                                             MethodAttributes.Private | MethodAttributes.Virtual | MethodAttributes.Final |
                                             MethodAttributes.HideBySig | MethodAttributes.NewSlot,
                                             m.ReturnType, types);
            ILGenerator il = b.GetILGenerator();
            il.Emit(OpCodes.Ldarg_0);
            il.Emit(OpCodes.Ldstr, m.Name);
            il.Emit(OpCodes.Ldc_I4, ps.Length);
            il.Emit(OpCodes.Newarr, typeof(object));
            for (int k = 0; k < ps.Length; k++)
            {
                il.Emit(OpCodes.Dup);
                il.Emit(OpCodes.Ldc_I4, k);
                il.Emit(OpCodes.Ldarg, (short)(k + 1));
                if (types[k].IsValueType || types[k].IsGenericParameter) il.Emit(OpCodes.Box, types[k]);
                il.Emit(OpCodes.Stelem_Ref);
            }
            il.Emit(OpCodes.Call, CallJavaMethod);
            if (m.ReturnType == typeof(void)) il.Emit(OpCodes.Pop);
            else il.Emit(OpCodes.Call, ResultAsMethod.MakeGenericMethod(m.ReturnType));
            il.Emit(OpCodes.Ret);
            t.DefineMethodOverride(b, m);
        }
    }

    // The base of every proxy: the Java object it stands for.
    public abstract class JavaProxy
    {
        readonly JavaCallback callback;

        protected JavaProxy(JavaCallback callback) { this.callback = callback; }

        protected object CallJava(string member, object[] args) { return callback.Call(member, args); }

        public override string ToString() { return GetType().GetInterfaces()[0] + " implemented in Java"; }
    }
}
