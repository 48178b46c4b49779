#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/ascii.h"
#include "text/unicode.h"

namespace hmr {
namespace {

TEST(Trim, DropsAsciiWhiteSpaceAtBothEndsOnly) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
    };
    const Case cases[] = {
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"  22H2\r\n", "22H2"},
        {"a b", "a b"},
        // A no-break space (U+00A0) is not ASCII white space; neither is a NUL.
        {"\xC2\xA0"
         "x",
         "\xC2\xA0"
         "x"},
        {std::string_view("1\0", 2), std::string_view("1\0", 2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim(c.text), c.trimmed) << c.text;
    }
}

TEST(Trim, StripsOnlyWhatThePredicateNames) {
    const auto comma = [](char c) { return c == ','; };
    EXPECT_EQ(trim_if(",, a,b ,", comma), " a,b ");
    EXPECT_EQ(trim_if(",,,", comma), "");
}

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
    struct Case {
        std::string_view text;
        std::string_view lower;
        std::string_view upper;
    };
    const Case cases[] = {
        {"AMD64", "amd64", "AMD64"},
        {"Windows 10 Enterprise ltsc", "windows 10 enterprise ltsc", "WINDOWS 10 ENTERPRISE LTSC"},
        // UTF-8 bytes stay as they are, whatever the locale: "Ä" and "ä" are not folded.
        {"\xC3\x84\xC3\xA4@[`{", "\xC3\x84\xC3\xA4@[`{", "\xC3\x84\xC3\xA4@[`{"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ascii_lower(c.text), c.lower);
        EXPECT_EQ(ascii_upper(c.text), c.upper);
    }
    EXPECT_TRUE(equals_ignoring_ascii_case(".REG", ".reg"));
    EXPECT_FALSE(equals_ignoring_ascii_case(".reg", ".re"));
    EXPECT_FALSE(equals_ignoring_ascii_case("\xC3\x84", "\xC3\xA4"));
}

TEST(Utf16, PairsDecodeAndUnpairedSurrogatesBecomeReplacementCharacters) {
    struct Case {
        std::u16string units;
        std::string utf8;
        bool unpaired;
    };
    const Case cases[] = {
        {u"Pro", "Pro", false},
        {u"\u00e9\u65e5", "\xC3\xA9\xE6\x97\xA5", false},
        {u"\U0001F600", "\xF0\x9F\x98\x80", false},
        {{u'a', char16_t(0xD800), u'b'},
         "a\xEF\xBF\xBD"
         "b",
         true},
        {{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD", true},
        {{char16_t(0xD83D)}, "\xEF\xBF\xBD", true},
        {{u'x', 0, u'y'}, "x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf16_to_utf8(c.units), c.utf8);
        EXPECT_EQ(has_unpaired_surrogate(c.units), c.unpaired);
    }
}

TEST(Utf16, SurrogateHalvesRoundTripEveryCodePointAboveTheBasicPlane) {
    for (const char32_t code_point : {char32_t{0x10000}, char32_t{0x1F600}, char32_t{0x10FFFF}}) {
        const char16_t high = high_surrogate_of(code_point);
        const char16_t low = low_surrogate_of(code_point);
        EXPECT_TRUE(is_high_surrogate(high));
        EXPECT_TRUE(is_low_surrogate(low));
        EXPECT_EQ(combine_surrogates(high, low), code_point);
    }
}

TEST(Utf8, NextCodePointIsStrict) {
    struct Case {
        std::string_view bytes;
        std::optional<char32_t> code_point;  // nothing: malformed, nothing consumed
        std::size_t length;
    };
    const Case cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA9x", U'\u00e9', 2},
        {"\xE6\x97\xA5", U'\u65e5', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xF4\x8F\xBF\xBF", char32_t{0x10FFFF}, 4},
        {"\x80", std::nullopt, 0},              // stray continuation byte
        {"\xC0\xAF", std::nullopt, 0},          // overlong "/"
        {"\xE0\x80\xAF", std::nullopt, 0},      // overlong "/"
        {"\xED\xA0\x80", std::nullopt, 0},      // a surrogate written as UTF-8
        {"\xF4\x90\x80\x80", std::nullopt, 0},  // above U+10FFFF
        {"\xE6\x97", std::nullopt, 0},          // cut short
        {"\xC3(", std::nullopt, 0},             // no continuation
        {"\xFF", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(next_utf8(c.bytes, pos), c.code_point) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(pos, c.length) << ::testing::PrintToString(c.bytes);
    }
}

// Where output may be passed on without cutting a character: before a sequence still cut short
// at the end, and nowhere else.
TEST(Utf8, WholePrefixHoldsBackOnlyASequenceCutShortAtTheEnd) {
    const struct {
        std::string_view text;
        std::size_t whole;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\xc3\xa9", 3},          // é whole
        {"a\xc3", 1},              // é's lead alone
        {"a\xe2\x80", 1},          // two of "—"'s three bytes
        {"a\xe2\x80\x94", 4},      // "—" whole
        {"a\xf0\x9f\x98", 1},      // three of four bytes
        {"a\xf0\x9f\x98\x80", 5},  // a whole emoji
        {"\x80\x80", 2},           // stray continuation bytes: not UTF-8, passed on
        {"a\x80\x80\x80\x80", 5},  // more than a sequence can hold
        {"a\xc3\xa9\xa9", 4},      // a continuation too many
        {"a\xff", 2},              // not a lead byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(whole_utf8_prefix(c.text), c.whole)
            << testing::PrintToString(std::string(c.text));
    }
}

}  // namespace
}  // namespace hmr
