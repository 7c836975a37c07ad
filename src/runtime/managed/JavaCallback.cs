using System;
using System.Runtime.InteropServices;
using System.Threading;

namespace Bexil.Runtime
{
    // A Java object that .NET code calls: a Java lambda or functional object
    // passed where a delegate is taken, an event handler, a task's
    // completion, or the object behind an interface proxy. It owns a JNI
    // global reference to the Java object, let go when it is closed or
    // collected (whichever comes first, and only once no call is using it).
    // Arity is the Java method's parameter count (-1: an object whose
    // methods are called by name). It may be called on any thread.
    public sealed unsafe class JavaCallback
    {
        // The uses under way, twice, plus 1 once closed.
        int state;
        IntPtr target;
        internal readonly int Arity;

        internal JavaCallback(IntPtr target, int arity)
        {
            this.target = target;
            Arity = arity;
        }

        ~JavaCallback() { Release(); }

        // Whether the callback converts to a parameter of type p: a delegate
        // type whose Invoke takes as many parameters as the Java method, as
        // a C# lambda converts.
        internal bool ConvertsTo(Type p)
        {
            if (!typeof(Delegate).IsAssignableFrom(p) || p == typeof(Delegate) || p == typeof(MulticastDelegate))
                return false;
            if (p.ContainsGenericParameters) return false;
            return Arity < 0 || p.GetMethod("Invoke").GetParameters().Length == Arity;
        }

        // No call may start after this; the reference goes when the last under way ends.
        internal void Close()
        {
            int s;
            do
            {
                s = state;
                if ((s & 1) != 0) return;
            } while (Interlocked.CompareExchange(ref state, s | 1, s) != s);
            if (s == 0) Release();
            GC.SuppressFinalize(this);
        }

        internal bool IsClosed { get { return (Volatile.Read(ref state) & 1) != 0; } }

        void Enter()
        {
            int s;
            do
            {
                s = state;
                if ((s & 1) != 0)
                    throw new ObjectDisposedException("JavaCallback",
                                                      "the Java callback was closed on the Java side and cannot be called any more");
            } while (Interlocked.CompareExchange(ref state, s + 2, s) != s);
        }

        void Exit()
        {
            if (Interlocked.Add(ref state, -2) == 1) Release();
        }

        void Release()
        {
            IntPtr t = Interlocked.Exchange(ref target, IntPtr.Zero);
            if (t != IntPtr.Zero) NativeHost.ReleaseJava(t);
        }

        // The dispatcher's method for a primitive shape when the Java object
        // implements its interface (TypedCallbacks), else zero.
        internal IntPtr TypedMethod(int shape)
        {
            Enter();
            try
            {
                return NativeHost.TypedMethod(target, shape);
            }
            finally
            {
                Exit();
            }
        }

        // Calls the Java object through the dispatcher's method for its
        // shape with up to two primitives by their bits; answers the
        // result's bits. A Java exception is thrown as a JavaException.
        internal long CallTyped(IntPtr method, int shape, long a, long b)
        {
            Enter();
            try
            {
                long* args = stackalloc long[3];
                args[0] = (long)target;
                args[1] = a;
                args[2] = b;
                ApiSlot result = default(ApiSlot);
                if (NativeHost.CallJavaTyped(method, shape, args, &result) != ApiCodes.Done)
                    throw JavaException.FromSlot(&result);
                return result.Bits;
            }
            finally
            {
                Exit();
            }
        }

        // Calls the Java method with the arguments; answers its result as a
        // .NET value (null for a void method). A Java exception is thrown as
        // a JavaException.
        public object Invoke(object[] args) { return Call(null, args); }

        // Calls the Java object's method that stands for the .NET member of that name.
        internal object Call(string member, object[] args)
        {
            if (args.Length > CallbackFrame.MaxArguments)
                throw new ArgumentException("bexil: a call into Java takes at most " + CallbackFrame.MaxArguments +
                                            " arguments, not " + args.Length);
            Enter();
            CallbackFrame frame = CallbackFrame.Enter();
            try
            {
                var f = (ApiFrame*)frame.Memory;
                f->TypeChars = 0;
                f->MemberChars = 0;
                if (member != null)
                {
                    if (member.Length > CallbackFrame.NameChars)
                        throw new ArgumentException("bexil: a member name longer than " + CallbackFrame.NameChars + " chars");
                    ApiValues.CopyChars(member, f->Names);
                    f->MemberChars = member.Length;
                }
                var slots = (ApiSlot*)(f + 1);
                frame.BeginTexts();
                for (int i = 0; i < args.Length; i++) frame.Encode(args[i], &slots[i]);
                IntPtr view = frame.View;
                int status = NativeHost.CallJava(target, frame.Memory, args.Length, &view);
                frame.View = view;
                if (status != ApiCodes.Done) throw JavaException.FromFrame(f);
                return frame.DecodeResult(&slots[0]);
            }
            finally
            {
                frame.EndTexts();
                CallbackFrame.Exit();
                Exit();
            }
        }
    }

    // A value that goes to Java held, whatever its type (a task's result,
    // which the Java side converts to the type it was asked for).
    sealed class HeldValue
    {
        internal readonly object Value;
        internal HeldValue(object value) { Value = value; }
    }

    // The memory of calls into Java made on one thread: one frame per call
    // under way (a callback that calls .NET that calls Java again takes the
    // next), laid out as the Java API's frame, with the Java side's direct
    // buffer over it made once. A frame of a thread that ended goes with
    // the collection of its last reference.
    sealed unsafe class CallbackFrame
    {
        internal const int MaxArguments = 16;
        internal const int NameChars = 128;
        const int TextOffset = 320 + MaxArguments * 32;
        const int TextChars = 8192;
        internal const int Bytes = TextOffset + 2 * TextChars;

        [ThreadStatic] static CallbackFrame[] frames;
        [ThreadStatic] static int depth;

        internal readonly IntPtr Memory;
        internal IntPtr View;
        int textUsed;
        // Texts too long for the frame, in memory of their own for this call.
        IntPtr[] longTexts;
        int longCount;

        CallbackFrame()
        {
            Memory = Marshal.AllocHGlobal(Bytes);
        }

        ~CallbackFrame()
        {
            if (View != IntPtr.Zero) NativeHost.ReleaseJava(View);
            Marshal.FreeHGlobal(Memory);
        }

        internal static CallbackFrame Enter()
        {
            CallbackFrame[] all = frames ?? (frames = new CallbackFrame[4]);
            if (depth == all.Length)
            {
                Array.Resize(ref all, depth * 2);
                frames = all;
            }
            CallbackFrame f = all[depth] ?? (all[depth] = new CallbackFrame());
            depth++;
            return f;
        }

        internal static void Exit() { depth--; }

        internal void BeginTexts() { textUsed = 0; }

        internal void EndTexts()
        {
            for (int i = 0; i < longCount; i++)
            {
                Marshal.FreeHGlobal(longTexts[i]);
                longTexts[i] = IntPtr.Zero;
            }
            longCount = 0;
        }

        // One argument: null, a primitive or time by its bits, a text in the
        // frame (or beside it when long: extra 1), anything else as a new
        // handle that the Java side owns.
        internal void Encode(object v, ApiSlot* s)
        {
            s->Count = 0;
            s->Bits = 0;
            s->Extra = 0;
            s->Data = 0;
            if (v == null)
            {
                s->Tag = ApiCodes.Null;
                return;
            }
            var text = v as string;
            if (text != null)
            {
                s->Tag = ApiCodes.String;
                s->Count = text.Length;
                if (text.Length <= TextChars - textUsed)
                {
                    char* at = (char*)((byte*)Memory + TextOffset) + textUsed;
                    ApiValues.CopyChars(text, at);
                    s->Data = (long)at;
                    textUsed += (text.Length + 3) & ~3;
                    return;
                }
                IntPtr copy = Marshal.AllocHGlobal(2 * text.Length);
                if (longTexts == null) longTexts = new IntPtr[MaxArguments];
                longTexts[longCount++] = copy;
                ApiValues.CopyChars(text, (char*)copy);
                s->Data = (long)copy;
                s->Extra = 1;
                return;
            }
            var held = v as HeldValue;
            if (held == null && ApiValues.EncodeScalar(v, s)) return;
            long h = NativeHost.ReserveHandle();
            if (h == 0) throw new OutOfMemoryException("bexil: no handle for an argument of a call into Java");
            RootPages.Set((int)(h >> 32), held != null ? held.Value : v);
            s->Tag = ApiCodes.HeldObject;
            s->Bits = h & 0xFFFFFFFFL;
        }

        // The Java method's result in slot 0, as the API passes a Java value to .NET.
        // An array's payload (and a long text's) is the native side's copy, freed here.
        internal object DecodeResult(ApiSlot* s)
        {
            bool copied = (s->Tag == ApiCodes.String && s->Extra == 2)
                || (s->Tag >= ApiCodes.BooleanArray && s->Tag <= ApiCodes.HeldArray);
            try
            {
                return ApiValues.Decode(ref *s);
            }
            finally
            {
                if (copied && s->Data != 0) Marshal.FreeHGlobal((IntPtr)s->Data);
            }
        }
    }

    // Holds a JNI global reference to a Java object (an exception) until collected.
    sealed class JavaReference
    {
        IntPtr reference;
        internal JavaReference(IntPtr reference) { this.reference = reference; }
        internal IntPtr Value { get { return reference; } }

        ~JavaReference()
        {
            IntPtr r = Interlocked.Exchange(ref reference, IntPtr.Zero);
            if (r != IntPtr.Zero) NativeHost.ReleaseJava(r);
        }
    }

    // A Java exception that a call into Java threw, as .NET code sees it: the
    // Java class name, message and stack trace, and the Java exception itself,
    // which a Java caller of the API receives back should this leave .NET.
    public sealed unsafe class JavaException : Exception
    {
        readonly JavaReference thrown;

        JavaException(string className, string message, string javaStack, JavaReference thrown)
            : base(message ?? className)
        {
            JavaClassName = className;
            JavaMessage = message;
            JavaStackTrace = javaStack;
            this.thrown = thrown;
        }

        public string JavaClassName { get; private set; }
        public string JavaMessage { get; private set; }
        public string JavaStackTrace { get; private set; }

        internal IntPtr Throwable { get { return thrown == null ? IntPtr.Zero : thrown.Value; } }

        public override string ToString()
        {
            return "Bexil.Runtime.JavaException: " + JavaClassName + (JavaMessage != null ? ": " + JavaMessage : "") +
                   (string.IsNullOrEmpty(JavaStackTrace) ? "" : Environment.NewLine + JavaStackTrace) +
                   Environment.NewLine + "   --- .NET ---" + Environment.NewLine + StackTrace;
        }

        // The failure in a callback frame's result slot: the description's
        // chars (the class name, then NUL and the message, then NUL and the
        // stack; a message of one U+0001 is none) in native memory this frees,
        // and the Java exception's global reference, which this takes.
        internal static JavaException FromFrame(ApiFrame* f) { return FromSlot(&f->Result); }

        // The same failure in any slot.
        internal static JavaException FromSlot(ApiSlot* r)
        {
            string text = r->Data == 0 ? "java.lang.Error" : new string((char*)r->Data, 0, r->Count);
            if (r->Data != 0) Marshal.FreeHGlobal((IntPtr)r->Data);
            r->Data = 0;
            var thrown = r->Extra != 0 ? new JavaReference((IntPtr)r->Extra) : null;
            r->Extra = 0;
            string[] parts = text.Split(new[] { '\0' }, 3);
            string message = parts.Length > 1 && parts[1] != "\u0001" ? parts[1] : null;
            return new JavaException(parts[0], message, parts.Length > 2 ? parts[2] : "", thrown);
        }
    }
}
