#include "platform/registry_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hmr {
namespace {

std::vector<std::uint8_t> utf16le(std::u16string_view text, bool terminate = true) {
    std::vector<std::uint8_t> bytes;
    for (char16_t u : text) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    if (terminate) {
        bytes.insert(bytes.end(), {0, 0});
    }
    return bytes;
}

TEST(DecodeRegistryValue, StringsBecomeUtf8) {
    EXPECT_EQ(decode_registry_value(kRegSz, utf16le(u"Windows 10 Pro")), "Windows 10 Pro");
    EXPECT_EQ(decode_registry_value(kRegExpandSz, utf16le(u"%SystemRoot%")), "%SystemRoot%");
    EXPECT_EQ(decode_registry_value(kRegSz, utf16le(u"Pro f\u00fcr \u2014 \u65e5\u672c")),
              "Pro f\xC3\xBCr \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC");
    // A surrogate pair is one code point outside the BMP.
    EXPECT_EQ(decode_registry_value(kRegSz, utf16le(u"\U0001F600")), "\xF0\x9F\x98\x80");
    EXPECT_EQ(decode_registry_value(kRegSz, utf16le(u"")), "");
    EXPECT_EQ(decode_registry_value(kRegSz, {}), "");
}

TEST(DecodeRegistryValue, MalformedStringsNeverFail) {
    const std::u16string lone_high{u'a', static_cast<char16_t>(0xD800), u'b'};
    EXPECT_EQ(decode_registry_value(kRegSz, utf16le(lone_high)),
              "a\xEF\xBF\xBD"
              "b");
    const std::u16string lone_low{static_cast<char16_t>(0xDC00)};
    EXPECT_EQ(decode_registry_value(kRegSz, utf16le(lone_low)), "\xEF\xBF\xBD");
    // Text stops at the first NUL; an odd trailing byte is dropped; no terminator is fine.
    EXPECT_EQ(decode_registry_value(kRegSz, utf16le(std::u16string(u"ab\0cd", 5))), "ab");
    auto odd = utf16le(u"ab", false);
    odd.push_back('c');
    EXPECT_EQ(decode_registry_value(kRegSz, odd), "ab");
}

TEST(DecodeRegistryValue, NumbersBecomeDecimalDigits) {
    EXPECT_EQ(decode_registry_value(kRegDword, std::vector<std::uint8_t>{0xDD, 0x10, 0, 0}),
              "4317");
    EXPECT_EQ(decode_registry_value(kRegDword, std::vector<std::uint8_t>{0, 0, 0, 0}), "0");
    EXPECT_EQ(decode_registry_value(kRegDword, std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}),
              "4294967295");
    EXPECT_EQ(decode_registry_value(kRegQword, std::vector<std::uint8_t>(8, 0xFF)),
              "18446744073709551615");
    EXPECT_EQ(decode_registry_value(kRegQword, std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}),
              "1");
}

TEST(DecodeRegistryValue, OtherTypesAndWrongSizesAreUnreadable) {
    const std::vector<std::uint8_t> four{1, 0, 0, 0};
    EXPECT_FALSE(decode_registry_value(kRegDword, std::vector<std::uint8_t>{1, 0, 0}));
    EXPECT_FALSE(decode_registry_value(kRegQword, four));
    EXPECT_FALSE(decode_registry_value(kRegBinary, four));
    EXPECT_FALSE(decode_registry_value(kRegMultiSz, utf16le(u"a")));
    EXPECT_FALSE(decode_registry_value(kRegNone, four));
    EXPECT_FALSE(decode_registry_value(kRegDwordBigEndian, four));
    EXPECT_FALSE(decode_registry_value(0xFFFF, four));
}

// The list form of a value, for values stored either as a multi-string or as text.
struct StringsCase {
    const char* name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    std::optional<std::vector<std::string>> expected;
};

void PrintTo(const StringsCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeRegistryStrings : public ::testing::TestWithParam<StringsCase> {};

TEST_P(DecodeRegistryStrings, GivesEveryStringInOrder) {
    EXPECT_EQ(decode_registry_strings(GetParam().type, GetParam().data), GetParam().expected);
}

using Strings = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Types, DecodeRegistryStrings,
    ::testing::Values(
        StringsCase{"MultiString", kRegMultiSz, utf16le(std::u16string(u"Tpm\0CpuFms\0", 12)),
                    Strings{"Tpm", "CpuFms"}},
        StringsCase{"MultiStringWithoutTerminator", kRegMultiSz,
                    utf16le(std::u16string(u"a\0b", 3), false), Strings{"a", "b"}},
        StringsCase{"MultiStringNonAscii", kRegMultiSz, utf16le(u"f\u00fcr"),
                    Strings{"f\xC3\xBCr"}},
        StringsCase{"EmptyMultiString", kRegMultiSz, utf16le(u""), Strings{}},
        StringsCase{"TextIsOneString", kRegSz, utf16le(u"Tpm CpuFms"), Strings{"Tpm CpuFms"}},
        StringsCase{"TextSplitAtNuls", kRegSz, utf16le(std::u16string(u"a\0\0b", 4)),
                    Strings{"a", "b"}},
        StringsCase{"ExpandText", kRegExpandSz, utf16le(u"x"), Strings{"x"}},
        StringsCase{"Dword", kRegDword, {1, 0, 0, 0}, Strings{"1"}},
        StringsCase{"Qword", kRegQword, {2, 0, 0, 0, 0, 0, 0, 0}, Strings{"2"}},
        StringsCase{"ShortDword", kRegDword, {1, 0}, std::nullopt},
        StringsCase{"Binary", kRegBinary, {1, 0, 0, 0}, std::nullopt},
        StringsCase{"None", kRegNone, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hmr
