// The Java API's channel as the native side sees it: the frame a Java
// thread lays out in a direct buffer of its own (org.orvane.net.api.Frame)
// and managed code reads and writes (src/runtime/managed/ApiFrame.cs), and
// the codes the three sides share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bexil::boundary::api {

// One value: a tag, then what the tag needs. For a text or an array the
// Java side gives its length in count and its index among the call's Java
// objects in bits; the native side copies it into native memory and puts
// the copy's address into data. A short text the Java side may write into
// its frame itself: bits is -1 then, and data its address. For a held
// object bits is its handle, and data becomes its record. A large primitive
// array is made and pinned by managed code first (extra -1: its GC handle in
// bits, its elements' address in data), and copied straight into. A
// result's short text comes back in the frame's names (extra 1).
struct Slot {
    int32_t tag;
    int32_t count;
    int64_t bits;
    int64_t extra;
    int64_t data;
};
static_assert(sizeof(Slot) == 32, "the layout Java and managed code use");

// The result slot, what the call needs next, the type and member names
// when the Java side wrote them here (-1: not here), then the argument slots.
struct Frame {
    static constexpr std::size_t NAME_CHARS = 128;

    Slot result;
    int32_t status;
    int32_t records; // records the result or the failure needs
    int64_t bytes;   // bytes of the result's payload or of the failure's description
    int32_t typeChars;
    int32_t memberChars;
    int32_t prepared; // 1: large arrays were made and pinned by managed code for a direct copy
    int32_t javaCause; // a failure's: 1 + the index in its chain of a Java exception's .NET stand-in; 0: none
    char16_t names[NAME_CHARS]; // the type's name, then the member's
};
static_assert(sizeof(Frame) == 320, "the layout Java and managed code use");

inline Slot* arguments(Frame* f) { return reinterpret_cast<Slot*>(f + 1); }

// A call from .NET into Java lays out its arguments in a frame of this shape
// that managed code owns (JavaCallbacks.cs): at most CALLBACK_ARGUMENTS
// slots, then room for their texts. The Java callback's result comes back
// in argument slot 0, a failure in the result slot.
constexpr std::size_t CALLBACK_ARGUMENTS = 16;
constexpr std::size_t CALLBACK_FRAME_BYTES = sizeof(Frame) + CALLBACK_ARGUMENTS * sizeof(Slot) + (std::size_t(16) << 10);

// Operations: the first ten are managed calls; the loads are the native
// side's own.
namespace op {
enum : int32_t {
    Call = 1, CallStatic = 2, Get = 3, GetStatic = 4, Set = 5, SetStatic = 6, New = 7, Convert = 8,
    TypeName = 9, CoreLibrary = 10, LoadFile = 11, LoadName = 12,
};
} // namespace op

// Requested results; an array tag asks for that array.
namespace request {
enum : int32_t { Void = 0, Value = 1, Natural = 2, Held = 3 };
} // namespace request

namespace status {
enum : int32_t { Done = 0, Failed = 1, More = 2 };
} // namespace status

namespace tag {
enum : int32_t {
    Null = 0, Boolean = 1, Char = 2, SByte = 3, Byte = 4, Int16 = 5, UInt16 = 6, Int32 = 7, UInt32 = 8, Int64 = 9,
    UInt64 = 10, Single = 11, Double = 12, Decimal = 13, DateTime = 14, DateTimeOffset = 15, TimeSpan = 16,
    DateOnly = 17, String = 18, HeldObject = 19, Other = 20, BooleanArray = 21, CharArray = 22, SByteArray = 23,
    ByteArray = 24, Int16Array = 25, Int32Array = 26, Int64Array = 27, SingleArray = 28, DoubleArray = 29,
    StringArray = 30, HeldArray = 31, Callback = 32,
};
} // namespace tag

// The bytes of one element of an array tag's payload (a string's: a
// char); 0 for a tag without a payload.
inline std::size_t elementSize(int32_t t) {
    switch (t) {
    case tag::BooleanArray:
    case tag::SByteArray:
    case tag::ByteArray:
        return 1;
    case tag::String:
    case tag::Other:
    case tag::CharArray:
    case tag::Int16Array:
    case tag::StringArray:
        return 2;
    case tag::Int32Array:
    case tag::SingleArray:
        return 4;
    case tag::Int64Array:
    case tag::DoubleArray:
    case tag::HeldArray:
        return 8;
    default:
        return 0;
    }
}

} // namespace bexil::boundary::api
