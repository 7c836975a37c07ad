package org.orvane.net.api;

/**
 * The tags of the values a {@link Frame} carries, and the results a call
 * asks for, as the native library ({@code api_frame.h}) and .NET
 * ({@code ApiFrame.cs}) number them.
 */
final class Tags {
    static final int NULL = 0, BOOLEAN = 1, CHAR = 2, SBYTE = 3, BYTE = 4, INT16 = 5, UINT16 = 6, INT32 = 7,
            UINT32 = 8, INT64 = 9, UINT64 = 10, SINGLE = 11, DOUBLE = 12, DECIMAL = 13, DATE_TIME = 14,
            DATE_TIME_OFFSET = 15, TIME_SPAN = 16, DATE_ONLY = 17, STRING = 18, HELD = 19, OTHER = 20,
            BOOLEAN_ARRAY = 21, CHAR_ARRAY = 22, SBYTE_ARRAY = 23, BYTE_ARRAY = 24, INT16_ARRAY = 25,
            INT32_ARRAY = 26, INT64_ARRAY = 27, SINGLE_ARRAY = 28, DOUBLE_ARRAY = 29, STRING_ARRAY = 30,
            HELD_ARRAY = 31, CALLBACK = 32;
    /** A result: an enum's name in the frame, its number in bits, its underlying type's tag in extra. */
    static final int ENUM = 36;

    /** Requested results; an array tag asks for that array. */
    static final int VOID = 0, VALUE = 1, NATURAL = 2, REQUEST_HELD = 3;

    /** A DateTime's Kind, as .NET numbers it. */
    static final int UNSPECIFIED = 0, UTC = 1, LOCAL = 2;

    private Tags() {}
}
