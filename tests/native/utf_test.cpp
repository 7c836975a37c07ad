#include "common/utf.h"

#include <gtest/gtest.h>

using namespace bexil::utf;

// Texts that must survive UTF-16 -> modified UTF-8 -> UTF-16 unchanged.
TEST(ModifiedUtf8, RoundTripsEveryKindOfCodeUnit) {
    const std::u16string cases[] = {
        u"",
        u"plain ascii",
        std::u16string(u"nul\0inside", 10),
        u"caf\u00e9 \u00fc\u00df",
        u"\u4e2d\u6587 \u20ac",
        u"emoji \U0001F389 beyond the BMP",
        std::u16string(1, char16_t(0xD800)), // a lone surrogate is still a code unit
        std::u16string(1, char16_t(0xFFFF)),
    };
    for (const auto& text : cases) {
        EXPECT_EQ(fromModifiedUtf8(toModifiedUtf8(text)), text);
    }
}

TEST(ModifiedUtf8, EncodesAsTheJvmDoes) {
    // NUL as two bytes, so the encoded text has no zero byte.
    EXPECT_EQ(toModifiedUtf8(std::u16string(1, u'\0')), std::string("\xC0\x80"));
    // A supplementary character as two three-byte surrogates (not four bytes).
    EXPECT_EQ(toModifiedUtf8(u"\U0001F389"), std::string("\xED\xA0\xBC\xED\xBE\x89"));
    EXPECT_EQ(toModifiedUtf8(u"\u00e9"), std::string("\xC3\xA9"));
}

TEST(ModifiedUtf8, MalformedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(fromModifiedUtf8("a\xFF" "b"), u"a\uFFFD" u"b");
    EXPECT_EQ(fromModifiedUtf8("\xE2\x82"), u"\uFFFD\uFFFD"); // truncated sequence
}

TEST(Utf8, RoundTripsFileNames) {
    const std::u16string cases[] = {u"", u"/tmp/plain", u"/tmp/caf\u00e9/\u4e2d", u"/tmp/\U0001F389"};
    for (const auto& text : cases) EXPECT_EQ(fromUtf8(toUtf8(text)), text);
    EXPECT_EQ(toUtf8(u"\U0001F389"), std::string("\xF0\x9F\x8E\x89"));
}

TEST(Utf8, RejectsWhatIsNotUtf8) {
    EXPECT_EQ(fromUtf8("\xC0\x80"), u"\uFFFD\uFFFD");           // overlong NUL
    EXPECT_EQ(fromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // encoded surrogate
    EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xDC00))), std::string("\xEF\xBF\xBD"));
}
