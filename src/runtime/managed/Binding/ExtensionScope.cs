using System;

namespace Bexil.Runtime.Binding
{
    // Where an instance-form call looks for extension methods once the
    // receiver's own members take none of its arguments: first the static
    // classes the caller names (as a C# `using` brings them in), then, if
    // asked, the public static classes of the assembly that defines the
    // receiver's type. The nearer scope with a member that applies wins, as
    // an inner namespace's extensions do in C#. Made once by the caller and
    // kept: call sites compare scopes by identity.
    sealed class ExtensionScope
    {
        internal readonly Type[] Classes;
        internal readonly bool ReceiverAssembly;
        internal readonly int Id;

        static int lastId;

        internal ExtensionScope(Type[] classes, bool receiverAssembly)
        {
            foreach (Type c in classes)
            {
                if (c == null) throw new ArgumentNullException("classes");
                if (!(c.IsAbstract && c.IsSealed) || c.IsGenericType || c.IsNested)
                    throw new ArgumentException(TypeNames.Full(c) + " is not a top-level non-generic static class: it holds no extension methods");
            }
            Classes = (Type[])classes.Clone();
            ReceiverAssembly = receiverAssembly;
            Id = System.Threading.Interlocked.Increment(ref lastId);
        }

        // The receiver's assembly alone.
        internal static readonly ExtensionScope OfReceiverAssembly = new ExtensionScope(Type.EmptyTypes, true);
    }
}
