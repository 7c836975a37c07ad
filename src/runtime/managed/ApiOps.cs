using System;
using System.Reflection;
using Bexil.Runtime.Binding;

namespace Bexil.Runtime
{
    // The Java API's channel: one managed call per API call. The frame holds
    // the arguments (their texts and arrays copied into native memory by the
    // native side) and receives the result; a held result goes straight
    // into its record; a result's text or elements go into the area the
    // native side gives. What does not fit there, an array of held objects
    // and every failure wait on this thread for ApiDeliver, which the native
    // side calls next, with room and records enough.
    static unsafe partial class Ops
    {
        // One call: op on target (a record: the object, or the assembly of a
        // static call or creation), the type and member named, argCount
        // arguments; the result as request asks, held into record result.
        public static int ApiCall(IntPtr frame, int op, int target, char* type, int typeLength, char* name,
                                  int nameLength, int request, int argCount, int result, IntPtr area, int capacity)
        {
            var f = (ApiFrame*)frame;
            try
            {
                // A call of a slot site again, made from the slots in place.
                var slots = (ApiSlot*)(f + 1);
                int done = ApiMembers.TryDirect(f, op, request, target, type, typeLength, name, nameLength, slots,
                                                argCount, (byte*)area, capacity, result);
                if (done != ApiMembers.NotTaken) return done;
                object r = ApiDispatch(f, op, target, type, typeLength, name, nameLength, argCount);
                return ApiValues.Encode(r, request, f, (byte*)area, capacity, result);
            }
            catch (Exception e)
            {
                return ApiFailures.Hold(e, f);
            }
            finally
            {
                if (f->Prepared != 0) ApiValues.ReleaseArrays((ApiSlot*)(f + 1), argCount);
            }
        }

        // Makes and pins the large arrays of a call's arguments for the native
        // side to copy straight into (each slot's Extra -1), before ApiCall.
        public static void ApiPrepareArrays(IntPtr frame, int argCount)
        {
            ApiValues.PrepareArrays((ApiSlot*)((ApiFrame*)frame + 1), argCount);
        }

        // Lets such arrays go when the call does not happen.
        public static void ApiReleaseArrays(IntPtr frame, int argCount)
        {
            ApiValues.ReleaseArrays((ApiSlot*)((ApiFrame*)frame + 1), argCount);
        }

        static object ApiDispatch(ApiFrame* f, int op, int target, char* type, int typeLength, char* name,
                                  int nameLength, int argCount)
        {
            var slots = (ApiSlot*)(f + 1);
            bool options = (op & ApiCodes.WithOptions) != 0;
            op &= ~ApiCodes.WithOptions;
            switch (op)
            {
                case ApiCodes.Call:
                {
                    object t = ApiTarget(target);
                    return ApiMembers.Run(BindKind.Method, t, t.GetType(), name, nameLength, slots, argCount, options);
                }
                case ApiCodes.CallStatic:
                    return ApiMembers.Run(BindKind.StaticMethod, null, ApiType(target, type, typeLength), name, nameLength,
                                          slots, argCount, options);
                case ApiCodes.Get:
                {
                    object t = ApiTarget(target);
                    return ApiMembers.Run(BindKind.Get, t, t.GetType(), name, nameLength, slots, argCount, options);
                }
                case ApiCodes.GetStatic:
                    return ApiMembers.Run(BindKind.StaticGet, null, ApiType(target, type, typeLength), name, nameLength,
                                          slots, argCount, options);
                case ApiCodes.Set:
                {
                    object t = ApiTarget(target);
                    ApiMembers.Run(BindKind.Set, t, t.GetType(), name, nameLength, slots, argCount, options);
                    return null;
                }
                case ApiCodes.SetStatic:
                    ApiMembers.Run(BindKind.StaticSet, null, ApiType(target, type, typeLength), name, nameLength, slots,
                                   argCount, options);
                    return null;
                case ApiCodes.New:
                    return ApiMembers.Run(BindKind.Constructor, null, ApiType(target, type, typeLength), name, 0, slots,
                                          argCount, options);
                case ApiCodes.Convert:
                    return RootPages.Get(target);
                case ApiCodes.TypeName:
                {
                    object t = RootPages.Get(target);
                    return t == null ? null : t.GetType().ToString();
                }
                case ApiCodes.CoreLibrary:
                    return typeof(object).Assembly;
                case ApiCodes.Subscribe:
                {
                    object t = ApiTarget(target);
                    return JavaEvents.Subscribe(t, t.GetType(), Text(name, nameLength), ApiValues.Decode(ref slots[0]));
                }
                case ApiCodes.SubscribeStatic:
                    return JavaEvents.Subscribe(null, ApiType(target, type, typeLength),
                                                Text(name, nameLength), ApiValues.Decode(ref slots[0]));
                case ApiCodes.CallAsync:
                {
                    object t = ApiTarget(target);
                    return JavaTasks.Call(t, t.GetType(), false, name, nameLength, ApiValues.Decode(slots, argCount));
                }
                case ApiCodes.CallAsyncStatic:
                    return JavaTasks.Call(null, ApiType(target, type, typeLength), true, name,
                                          nameLength, ApiValues.Decode(slots, argCount));
                case ApiCodes.Throw:
                {
                    var e = RootPages.Get(target) as Exception;
                    if (e == null) throw new ArgumentException("bexil: the record to raise holds no exception");
                    throw new Raised(e);
                }
                case ApiCodes.Implement:
                    return JavaProxies.Implement(ApiType(target, type, typeLength),
                                                 ApiValues.Decode(ref slots[0]));
            }
            return ApiMoreOps(op, target, type, typeLength, name, nameLength, slots, argCount, options);
        }

        // The type a static call, a creation or a type's question names in the assembly of record target.
        internal static Type ApiType(int target, char* type, int typeLength)
        {
            return ApiTypes.Find(ApiAssembly(target), type, typeLength);
        }

        static string Text(char* chars, int length) { return new string(chars, 0, length); }

        // Hands the host's entries for calls into Java to managed code (CoreCLR's function pointers).
        public static void InstallJavaCalls(IntPtr entries) { NativeHost.InstallJavaCalls(entries); }

        // The object a call is made on; a held null has no members.
        static object ApiTarget(int record)
        {
            object t = RootPages.Get(record);
            if (t == null) throw new NullReferenceException("the NetObject holds a .NET null, which has no members");
            return t;
        }

        static Assembly ApiAssembly(int record)
        {
            var a = RootPages.Get(record) as Assembly;
            // Not Assembly's own ==, which Mono makes an internal call.
            if (ReferenceEquals(a, null)) throw new ArgumentException("bexil: the record of a type's assembly holds no assembly");
            return a;
        }

        // A failure the native side caught (a handle that is not live, a
        // failed load), described as a call's failure is.
        public static int ApiFail(Exception error, IntPtr frame) { return ApiFailures.Hold(error, (ApiFrame*)frame); }

        // What waits on this thread after ApiCall or ApiFail: a failure's
        // description into area and its exceptions into records, or the
        // result's payload into area, or its elements into records. A null
        // area and no records only let it go.
        public static int ApiDeliver(IntPtr frame, IntPtr area, int capacity, IntPtr records, int recordCount)
        {
            if (area == IntPtr.Zero && records == IntPtr.Zero)
            {
                ApiFailures.Drop();
                ApiValues.Drop();
                return ApiCodes.Done;
            }
            if (ApiFailures.HasPending) return ApiFailures.Deliver((byte*)area, capacity, (int*)records, recordCount);
            return ApiValues.Deliver((ApiFrame*)frame, (byte*)area, capacity, (int*)records, recordCount);
        }
    }
}
