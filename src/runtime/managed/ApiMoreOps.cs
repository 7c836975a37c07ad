using System;
using Bexil.Runtime.Binding;

namespace Bexil.Runtime
{
    // The Java API's operations beside plain calls: indexers, extension
    // scopes, the values holders get after a call, collections in batches
    // and whole, and the members of a type.
    static unsafe partial class Ops
    {
        static object ApiMoreOps(int op, int target, char* type, int typeLength, char* name, int nameLength,
                                 ApiSlot* slots, int argCount, bool options)
        {
            switch (op)
            {
                case ApiCodes.ItemGet:
                {
                    object t = ApiTarget(target);
                    return ApiMembers.Run(BindKind.IndexerGet, t, t.GetType(), name, 0, slots, argCount, options);
                }
                case ApiCodes.ItemSet:
                {
                    object t = ApiTarget(target);
                    ApiMembers.Run(BindKind.IndexerSet, t, t.GetType(), name, 0, slots, argCount, options);
                    return null;
                }
                case ApiCodes.RegisterScope:
                    return ApiCallOptions.Scopes.Register(ApiValues.Decode(slots, argCount));
                case ApiCodes.ByRefValue:
                    return ApiMembers.ByRefValues.Take((int)slots[0].Bits, slots[1].Bits != 0);
                case ApiCodes.Enumerate:
                    return ApiCollections.Enumerate(ApiTarget(target));
                case ApiCodes.NextBatch:
                    return ApiCollections.Next(ApiTarget(target), (int)slots[0].Bits, (int)slots[1].Bits);
                case ApiCodes.CopyAll:
                    return ApiCollections.CopyAll(ApiTarget(target), (int)slots[0].Bits);
                case ApiCodes.CopyMap:
                    return ApiCollections.CopyMap(ApiTarget(target), (int)slots[0].Bits, (int)slots[1].Bits);
                case ApiCodes.MapValues:
                    return ApiCollections.TakeValues();
                case ApiCodes.Members:
                    return ApiDiscovery.Describe(ApiType(target, type, typeLength));
                case ApiCodes.MembersOf:
                    return ApiDiscovery.Describe(ApiTarget(target).GetType());
            }
            throw new ArgumentException("bexil: no API operation " + op);
        }
    }
}
