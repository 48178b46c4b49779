#include "regfile/reg_text_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace hmr {
namespace {

// Units that a run of hex data is made of, the characters that end one, and units that look
// like them in one byte of UTF-16 only: U+0130 and U+FF30 narrow to bytes that are no digit,
// U+0A2C holds a comma's byte, U+3100 a NUL's.
constexpr char16_t kUnits[] = {u'0',      u'9',      u'a',      u'f',      u'A',     u'F',
                               u'g',      u'G',      u',',      u',',      u' ',     u'\\',
                               u'\r',     u'\n',     u'/',      u':',      u'@',     u'`',
                               u'\u0130', u'\uFF30', u'\u0A2C', u'\u3100', u'\u00E9'};

std::vector<std::uint8_t> utf16le(const std::u16string& units) {
    std::vector<std::uint8_t> bytes;
    for (const char16_t u : units) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

// 8-bit text: each unit's low byte, which for the non-ASCII units is a byte above 0x7F or a
// control character.
std::vector<std::uint8_t> eight_bit(const std::u16string& units) {
    std::vector<std::uint8_t> bytes;
    for (const char16_t u : units) {
        bytes.push_back(static_cast<std::uint8_t>(u < 0x80 ? u : 0x80 | (u & 0x7F)));
    }
    return bytes;
}

// Mostly the pattern itself, so that runs reach past many blocks of 16 units before they
// break at a random place.
std::u16string mostly_hex_pairs(std::mt19937& random) {
    std::u16string units;
    const std::size_t length = random() % 120;
    for (std::size_t i = 0; i < length; ++i) {
        units += i % 3 == 2 ? u',' : u"0123456789abcdefABCDEF"[random() % 22];
    }
    const std::size_t changes = random() % 3;
    for (std::size_t i = 0; i < changes && !units.empty(); ++i) {
        units[random() % units.size()] = kUnits[random() % std::size(kUnits)];
    }
    return units;
}

TEST(HexPattern, MeasuresAsTheUnitByUnitReferenceDoesInEveryEncoding) {
    std::mt19937 random(2027);
    for (int round = 0; round < 20000; ++round) {
        const std::u16string units = mostly_hex_pairs(random);
        const std::size_t from = units.empty() ? 0 : random() % (units.size() + 1);
        const std::size_t limit = from + random() % (units.size() - from + 1);
        for (const RegTextEncoding encoding :
             {RegTextEncoding::kUtf16Le, RegTextEncoding::kUtf8, RegTextEncoding::kWindows1252}) {
            const std::vector<std::uint8_t> bytes =
                encoding == RegTextEncoding::kUtf16Le ? utf16le(units) : eight_bit(units);
            const RegText text(encoding, bytes, U'\n');
            ASSERT_EQ(hex_pattern_length(text, from, limit),
                      hex_pattern_length_by_unit(text, from, limit))
                << "round " << round << ", from " << from << " to " << limit;
        }
    }
}

struct PatternCase {
    const char* label;
    std::u16string units;
    std::size_t length;
};

class HexPatternLength : public ::testing::TestWithParam<PatternCase> {};

TEST_P(HexPatternLength, StopsAtTheFirstUnitOutOfPlace) {
    const PatternCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = utf16le(c.units);
    const RegText text(RegTextEncoding::kUtf16Le, bytes, U'\n');
    EXPECT_EQ(hex_pattern_length(text, 0, c.units.size()), c.length);
    EXPECT_EQ(hex_pattern_length_by_unit(text, 0, c.units.size()), c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexPatternLength,
    ::testing::Values(
        PatternCase{"Empty", u"", 0}, PatternCase{"OnePair", u"0a,", 3},
        PatternCase{"UpperCase", u"FF,0A,", 6},
        PatternCase{"EndsInTheLastPairsDigits", u"00,11,2", 7},
        PatternCase{"ThirtyPairsThenTheBackslash",
                    u"00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,"
                    u"19,1a,1b,1c,1d,\\",
                    90},
        PatternCase{"CommaWhereADigitBelongs", u"00,01,02,03,04,05,,6,07,08,09,0a,0b,0c", 18},
        PatternCase{"NotAsciiInTheSecondBlock", u"00,01,02,03,04,05,06,0\u01307,08,09,0a,0b", 22},
        PatternCase{"HighByteOfAComma", u"00,01,02,03,04,05\u0A2C06,07,08,09,0a,0b,0c", 17},
        PatternCase{"SpaceBetweenPairs", u"00,01,02,03,04,05, 06,07,08,09,0a,0b,0c", 18},
        PatternCase{"LetterBeyondF", u"00,01,02,03,04,05,06,07,08,09,0a,0g,0c,0d", 34}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.label; });

// Text between quotes: mostly plain, with quotes and backslashes now and then, and units that
// hold a quote's or a backslash's byte without being one (U+2222, U+5C5C, U+0122).
std::u16string mostly_plain_text(std::mt19937& random) {
    constexpr char16_t kText[] = {u'a',      u'Z',      u' ',      u'"',      u'\\',    u'\u2222',
                                  u'\u5C5C', u'\u0122', u'\u00E9', u'\u00A2', u'\u00DC'};
    std::u16string units;
    const std::size_t length = random() % 80;
    for (std::size_t i = 0; i < length; ++i) {
        units += random() % 16 == 0 ? kText[random() % std::size(kText)] : u'x';
    }
    return units;
}

TEST(PlainText, MeasuresAsTheUnitByUnitReferenceDoesInEveryEncoding) {
    std::mt19937 random(36);
    for (int round = 0; round < 20000; ++round) {
        const std::u16string units = mostly_plain_text(random);
        const std::size_t from = units.empty() ? 0 : random() % (units.size() + 1);
        const std::size_t limit = from + random() % (units.size() - from + 1);
        for (const RegTextEncoding encoding :
             {RegTextEncoding::kUtf16Le, RegTextEncoding::kWindows1252}) {
            const std::vector<std::uint8_t> bytes =
                encoding == RegTextEncoding::kUtf16Le ? utf16le(units) : eight_bit(units);
            const RegText text(encoding, bytes, U'\n');
            ASSERT_EQ(plain_text_length(text, from, limit),
                      plain_text_length_by_unit(text, from, limit))
                << "round " << round << ", from " << from << " to " << limit;
        }
    }
}

TEST(PlainText, StopsAtAQuoteOrBackslashButNotAtUnitsHoldingTheirBytes) {
    const std::u16string units = u"Font \u2222\u5C5C\u0122 Regular (TrueType)\\\"";
    const std::vector<std::uint8_t> bytes = utf16le(units);
    const RegText text(RegTextEncoding::kUtf16Le, bytes, U'\n');
    EXPECT_EQ(plain_text_length(text, 0, units.size()), units.size() - 2);
    EXPECT_EQ(plain_text_length(text, 0, 4), 4u);
    EXPECT_EQ(plain_text_length(text, units.size() - 1, units.size()), 0u);
}

// A key's path against the path asked about: equal for a while, then apart, in letter case, at
// a unit beyond ASCII or at one whose low byte is the asked byte (U+0153 against 'S').
TEST(AsciiMatch, MeasuresAsTheUnitByUnitReferenceDoesInEveryEncoding) {
    std::mt19937 random(2027);
    const std::string asked =
        "\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts\\F\xC3\x83r\\Zeta";
    constexpr char16_t kOthers[] = {u's', u'X', u'\u0153', u'\u00C3', u'\u0000', u'\uFF53', u'\\'};
    for (int round = 0; round < 20000; ++round) {
        std::u16string units(asked.begin(), asked.end());
        for (std::size_t i = 0, changes = random() % 3; i < changes; ++i) {
            units[random() % units.size()] = kOthers[random() % std::size(kOthers)];
        }
        units.resize(random() % (units.size() + 1));
        const std::size_t from = random() % 3 == 0 ? 0 : random() % (units.size() + 1);
        const std::size_t limit = from + random() % (units.size() - from + 1);
        const std::string_view bytes = std::string_view(asked).substr(random() % 4);
        for (const RegTextEncoding encoding :
             {RegTextEncoding::kUtf16Le, RegTextEncoding::kWindows1252}) {
            const std::vector<std::uint8_t> text_bytes =
                encoding == RegTextEncoding::kUtf16Le ? utf16le(units) : eight_bit(units);
            const RegText text(encoding, text_bytes, U'\n');
            ASSERT_EQ(ascii_match_length(text, from, limit, bytes),
                      ascii_match_length_by_unit(text, from, limit, bytes))
                << "round " << round << ", from " << from << " to " << limit;
        }
    }
}

}  // namespace
}  // namespace hmr
