// What the native library and the managed whole calls both read, written
// once: the Java type table and its codes, the null marker, the numbers a
// record may stand for, the outcomes of a whole call, the size of a root
// page, and the layout of an argument slot. The C# side
// (SharedLayout.g.cs) is generated from this file by generate_shared, and
// each backend compares the two at start-up (checkSharedLayout).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The Java type names that tag typed arguments, and the .NET type each
// decodes to, in code order: X(Code, JavaName, DotNetName). Float maps to
// Double.
#define BEXIL_JAVA_TYPE_ROWS(X)                            \
    X(String, "java.lang.String", "System.String")         \
    X(Integer, "java.lang.Integer", "System.Int32")        \
    X(Double, "java.lang.Double", "System.Double")         \
    X(Character, "java.lang.Character", "System.Char")     \
    X(Byte, "java.lang.Byte", "System.Byte")               \
    X(Boolean, "java.lang.Boolean", "System.Boolean")      \
    X(Float, "java.lang.Float", "System.Double")           \
    X(Long, "java.lang.Long", "System.Int64")              \
    X(Short, "java.lang.Short", "System.Int16")            \
    X(BigDecimal, "java.math.BigDecimal", "System.Decimal") \
    X(Date, "java.util.Date", "System.DateTime")

// The whole numbers both sides share: X(Name, value).
#define BEXIL_SHARED_NUMBERS(X)                                                              \
    /* Root pages: record r's root is slot r % (1 << RootPageBits) of page r >> RootPageBits */ \
    X(RootPageBits, 16)                                                                      \
    /* A record number that names no record: handle zero (its object is the error that */    \
    /* reading through a null record raises), and a handle the caller could not read */      \
    X(HandleZeroRecord, -1)                                                                  \
    X(UnreadRecord, -2)                                                                      \
    /* A whole call's outcome: done; stopped where the caller could not read an input, */     \
    /* whose failure the caller then raises; the result holder or the assembly failed */     \
    /* its check, which the caller raises as the runtime's cast error */                     \
    X(Done, 0)                                                                               \
    X(Stopped, 1)                                                                            \
    X(NotAHolder, 2)                                                                         \
    X(NotAnAssembly, 3)

// The fields of ArgumentSlot, in order: X(Field, ManagedName, CSharpType).
#define BEXIL_ARGUMENT_SLOT_FIELDS(X) \
    X(text, Text, char*)              \
    X(length, Length, int)            \
    X(type, Type, int)                \
    X(record, Record, int)            \
    X(unused, Unused, int)

namespace bexil::rt {

// A Java type name as a code: a row of the table, the wrapper type name,
// any other name, or an argument the caller could not read (its failure is
// raised where the managed decoding reaches it).
enum class JavaType : int32_t {
#define BEXIL_JAVA_TYPE_CODE(Code, JavaName, DotNetName) Code,
    BEXIL_JAVA_TYPE_ROWS(BEXIL_JAVA_TYPE_CODE)
#undef BEXIL_JAVA_TYPE_CODE
    Wrapper,
    Other,
    Unread,
};

inline constexpr std::size_t JAVA_TYPE_ROW_COUNT = static_cast<std::size_t>(JavaType::Wrapper);

// The Java type name of each row, by code.
inline constexpr std::u16string_view JAVA_TYPE_NAMES[] = {
#define BEXIL_JAVA_TYPE_NAME(Code, JavaName, DotNetName) u"" JavaName,
    BEXIL_JAVA_TYPE_ROWS(BEXIL_JAVA_TYPE_NAME)
#undef BEXIL_JAVA_TYPE_NAME
};

// The type name of an argument that is a wrapper object.
inline constexpr std::u16string_view WRAPPER_TYPE_NAME = u"org.orvane.net.Object";
// The argument text that decodes to null, whatever its type name.
#define BEXIL_NULL_MARKER "[NULL]"

namespace shared {
#define BEXIL_SHARED_NUMBER(Name, value) inline constexpr int32_t Name = value;
BEXIL_SHARED_NUMBERS(BEXIL_SHARED_NUMBER)
#undef BEXIL_SHARED_NUMBER
} // namespace shared

// One argument of a whole call: typed text (never a null pointer), or the
// record of a wrapper's handle; an argument the caller could not read has
// type Unread.
struct ArgumentSlot {
    const char16_t* text;
    int32_t length;
    int32_t type; // a JavaType
    int32_t record;
    int32_t unused;
};

// The facts the start-up check compares, in order: the slot's size and
// each field's offset, the codes after the rows, and the shared numbers
// (the null marker is compared as text). The generated C# lists its own in
// the same order.
inline constexpr int32_t SHARED_FACTS[] = {
    static_cast<int32_t>(sizeof(ArgumentSlot)),
#define BEXIL_SLOT_OFFSET(Field, ManagedName, CSharpType) static_cast<int32_t>(offsetof(ArgumentSlot, Field)),
    BEXIL_ARGUMENT_SLOT_FIELDS(BEXIL_SLOT_OFFSET)
#undef BEXIL_SLOT_OFFSET
    static_cast<int32_t>(JavaType::Wrapper),
    static_cast<int32_t>(JavaType::Other),
    static_cast<int32_t>(JavaType::Unread),
#define BEXIL_SHARED_FACT(Name, value) shared::Name,
    BEXIL_SHARED_NUMBERS(BEXIL_SHARED_FACT)
#undef BEXIL_SHARED_FACT
};

// Checks that the managed code of the running backend was generated from
// this file: raises StartError naming the first fact that differs.
void checkSharedLayout();

} // namespace bexil::rt
