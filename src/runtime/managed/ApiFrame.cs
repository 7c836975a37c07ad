using System.Runtime.InteropServices;

namespace Bexil.Runtime
{
    // One value of the Java API's channel, as the Java side lays it out in
    // its frame (org.orvane.net.api.Frame) and the native library reads it
    // (src/boundary/api_frame.h): a tag, then what the tag needs.
    [StructLayout(LayoutKind.Sequential)]
    struct ApiSlot
    {
        public int Tag;
        public int Count;  // chars of a text, elements of an array; a DateTime's Kind, an offset's minutes
        public long Bits;  // a primitive's bits, ticks, a decimal's low 64 bits; a handle from Java
        public long Extra; // a decimal's high bits, scale and sign; a DateTime's UTC ticks; -1: an array made here
        public long Data;  // the native copy of a text or an array (an address), or a held object's record
    }

    // The frame of one call: the result slot, what the call asks of the
    // native side next, the type and member names as the Java side wrote
    // them (the native side hands them on), then the argument slots.
    [StructLayout(LayoutKind.Sequential)]
    unsafe struct ApiFrame
    {
        public ApiSlot Result;
        public int Status;
        public int Records; // records the result or the failure needs (held elements, exception objects)
        public long Bytes;  // bytes of the result's payload or of the failure's description
        public int TypeChars;
        public int MemberChars;
        public int Prepared; // 1: large arrays were made and pinned for the native side's copy (ApiPrepareArrays)
        public int JavaCause; // a failure's: 1 + the index in its chain of a JavaException; 0: none
        public fixed char Names[128];
    }

    // The codes the three sides share: operations, requested results,
    // statuses and value tags.
    static class ApiCodes
    {
        // Operations.
        internal const int Call = 1, CallStatic = 2, Get = 3, GetStatic = 4, Set = 5, SetStatic = 6, New = 7,
                           Convert = 8, TypeName = 9, CoreLibrary = 10, Subscribe = 13, SubscribeStatic = 14,
                           CallAsync = 15, CallAsyncStatic = 16, Throw = 17, Implement = 18;
        // Indexers, extension scopes, the values holders get, enumeration
        // in batches, copies of collections, and the members of a type.
        internal const int ItemGet = 40, ItemSet = 41, RegisterScope = 42, ByRefValue = 43, Enumerate = 44,
                           NextBatch = 45, CopyAll = 46, CopyMap = 47, MapValues = 48, Members = 49, MembersOf = 50;
        // An operation's flag: its last argument slot holds the call's options (ApiCallOptions).
        internal const int WithOptions = 0x100;

        // Requested results; an array tag asks for that array.
        internal const int Void = 0, Value = 1, Natural = 2, Held = 3;

        // Statuses.
        internal const int Done = 0, Failed = 1, More = 2;

        // Tags.
        internal const int Null = 0, Boolean = 1, Char = 2, SByte = 3, Byte = 4, Int16 = 5, UInt16 = 6, Int32 = 7,
                           UInt32 = 8, Int64 = 9, UInt64 = 10, Single = 11, Double = 12, Decimal = 13, DateTime = 14,
                           DateTimeOffset = 15, TimeSpan = 16, DateOnly = 17, String = 18, HeldObject = 19, Other = 20,
                           BooleanArray = 21, CharArray = 22, SByteArray = 23, ByteArray = 24, Int16Array = 25,
                           Int32Array = 26, Int64Array = 27, SingleArray = 28, DoubleArray = 29, StringArray = 30,
                           HeldArray = 31, Callback = 32;
        // A result: an enum's name in the frame, its number in bits, its underlying type's tag in extra (ApiEnums).
        internal const int Enum = 36;
    }
}
