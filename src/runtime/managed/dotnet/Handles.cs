using System;
using System.Reflection;
using System.Runtime.InteropServices;

namespace Bexil.Runtime
{
    // Managed references as the native library holds them on CoreCLR: each is
    // a strong GC handle, passed as its IntPtr; zero is null.
    static class Handles
    {
        // The error slot's value when not even the exception's handle could be
        // made: the native side raises its own out-of-memory error. No GC
        // handle has this value (they are aligned addresses).
        static readonly IntPtr NoMemory = (IntPtr)1;

        internal static T In<T>(IntPtr handle) where T : class
        {
            return handle == IntPtr.Zero ? null : (T)GCHandle.FromIntPtr(handle).Target;
        }

        // A new handle that the native side owns.
        internal static IntPtr Out(object o)
        {
            return o == null ? IntPtr.Zero : GCHandle.ToIntPtr(GCHandle.Alloc(o));
        }

        // The target of a handle that the native side gave up, freed here.
        internal static object Take(IntPtr handle)
        {
            if (handle == IntPtr.Zero) return null;
            GCHandle h = GCHandle.FromIntPtr(handle);
            object o = h.Target;
            h.Free();
            return o;
        }

        // The handle of a caught exception for the error slot; never throws.
        internal static IntPtr Error(Exception e)
        {
            try { return GCHandle.ToIntPtr(GCHandle.Alloc(e)); }
            catch (Exception) { return NoMemory; }
        }

        // Null when the one static method of owner with that name and
        // parameter count has exactly these result and parameter types and
        // parameter names; otherwise what differs.
        internal static string CheckSignature(Type owner, string name, Type result, Type[] parameters, string[] names)
        {
            MethodInfo found = null;
            foreach (MethodInfo m in owner.GetMethods(BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic))
            {
                if (m.Name != name || m.GetParameters().Length != parameters.Length) continue;
                if (found != null) return owner.Name + "." + name + " is overloaded";
                found = m;
            }
            if (found == null) return owner.Name + "." + name + " missing";
            if (found.ReturnType != result)
                return owner.Name + "." + name + " returns " + found.ReturnType + ", the table says " + result;
            ParameterInfo[] actual = found.GetParameters();
            for (int i = 0; i < actual.Length; i++)
            {
                if (actual[i].ParameterType != parameters[i])
                    return owner.Name + "." + name + " parameter " + i + " is " + actual[i].ParameterType +
                        ", the table says " + parameters[i];
                if (actual[i].Name != names[i])
                    return owner.Name + "." + name + " parameter " + i + " is named " + actual[i].Name +
                        ", the table says " + names[i];
            }
            return null;
        }
    }
}
