using System;

namespace Bexil.Runtime
{
    // An enum result for the Java side: its name (what ToString writes,
    // "Read, Write" for flags) in the frame, its number in the bits and the
    // tag of its underlying type in extra, so Java takes it as a Java enum
    // constant, a String, or a whole number. A name longer than the frame
    // holds comes as a plain text.
    static unsafe class ApiEnums
    {
        const int FrameChars = 128;

        internal static int Encode(object r, ApiFrame* f, byte* area, int capacity)
        {
            string name = r.ToString();
            if (name.Length > FrameChars) return ApiValues.Payload(name, ApiCodes.String, f, area, capacity);
            ApiSlot* slot = &f->Result;
            slot->Tag = ApiCodes.Enum;
            slot->Count = name.Length;
            ApiValues.CopyChars(name, f->Names);
            TypeCode code = Type.GetTypeCode(Enum.GetUnderlyingType(r.GetType()));
            bool unsigned = code == TypeCode.Byte || code == TypeCode.UInt16 || code == TypeCode.UInt32 ||
                            code == TypeCode.UInt64;
            slot->Bits = unsigned ? (long)Convert.ToUInt64(r) : Convert.ToInt64(r);
            slot->Extra = TagOf(code);
            return ApiCodes.Done;
        }

        static int TagOf(TypeCode code)
        {
            switch (code)
            {
                case TypeCode.SByte: return ApiCodes.SByte;
                case TypeCode.Byte: return ApiCodes.Byte;
                case TypeCode.Int16: return ApiCodes.Int16;
                case TypeCode.UInt16: return ApiCodes.UInt16;
                case TypeCode.Int32: return ApiCodes.Int32;
                case TypeCode.UInt32: return ApiCodes.UInt32;
                case TypeCode.UInt64: return ApiCodes.UInt64;
                default: return ApiCodes.Int64;
            }
        }
    }
}
