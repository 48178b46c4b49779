#include "regfile/reg_text_encoding.h"

#include <gtest/gtest.h>

#include "regfile/reg_file_error.h"
#include "regfile_test_support.h"

namespace hmr {
namespace {

using testing::bytes_of;

TEST(DecodeRegFileText, Utf16LeWithByteOrderMarkAsExportsWriteIt) {
    // "Ab\r\n" + U+2014 + U+1F600 (a surrogate pair)
    const std::vector<std::uint8_t> bytes{0xFF, 0xFE, 'A',  0,    'b',  0,    '\r', 0,
                                          '\n', 0,    0x14, 0x20, 0x3D, 0xD8, 0x00, 0xDE};
    const RegFileText text = decode_reg_file_text(bytes);
    EXPECT_EQ(text.encoding, RegTextEncoding::kUtf16Le);
    EXPECT_EQ(text.utf8, "Ab\r\n\xE2\x80\x94\xF0\x9F\x98\x80");
}

TEST(DecodeRegFileText, EightBitTextIsUtf8WhenValidElseWindows1252) {
    const RegFileText utf8 = decode_reg_file_text(bytes_of("M\xC3\xBCller \xE2\x82\xAC"));
    EXPECT_EQ(utf8.encoding, RegTextEncoding::kUtf8);
    EXPECT_EQ(utf8.utf8, "M\xC3\xBCller \xE2\x82\xAC");

    const RegFileText bom = decode_reg_file_text(bytes_of("\xEF\xBB\xBFREGEDIT4"));
    EXPECT_EQ(bom.encoding, RegTextEncoding::kUtf8);
    EXPECT_EQ(bom.utf8, "REGEDIT4");

    // One byte that is not UTF-8 decides for the whole file, including the valid sequence.
    const RegFileText ansi = decode_reg_file_text(bytes_of("M\xFCller \x80 \x81 \xC3\xBC"));
    EXPECT_EQ(ansi.encoding, RegTextEncoding::kWindows1252);
    EXPECT_EQ(ansi.utf8, "M\xC3\xBCller \xE2\x82\xAC \xC2\x81 \xC3\x83\xC2\xBC");
}

TEST(DecodeRegFileText, OverlongAndSurrogateUtf8AreNotUtf8) {
    EXPECT_EQ(decode_reg_file_text(bytes_of("\xC0\xAF")).encoding, RegTextEncoding::kWindows1252);
    EXPECT_EQ(decode_reg_file_text(bytes_of("\xED\xA0\x80")).encoding,
              RegTextEncoding::kWindows1252);
    EXPECT_EQ(decode_reg_file_text(bytes_of("\xF4\x90\x80\x80")).encoding,
              RegTextEncoding::kWindows1252);
    EXPECT_EQ(decode_reg_file_text(bytes_of("\xE2\x82")).encoding, RegTextEncoding::kWindows1252);
}

struct BadText {
    const char* label;
    std::vector<std::uint8_t> bytes;
    std::size_t line;
    const char* problem;
};

class DecodeRegFileTextRejects : public ::testing::TestWithParam<BadText> {};

TEST_P(DecodeRegFileTextRejects, NamingTheLine) {
    const BadText& c = GetParam();
    try {
        decode_reg_file_text(c.bytes);
        FAIL() << "accepted";
    } catch (const RegFileError& error) {
        EXPECT_EQ(error.line(), c.line);
        EXPECT_EQ(error.problem(), c.problem);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeRegFileTextRejects,
    ::testing::Values(
        BadText{"OddUtf16",
                {0xFF, 0xFE, 'a', 0, '\n', 0, 'b'},
                2,
                "invalid UTF-16: the file ends in the middle of a character"},
        BadText{"LoneHighSurrogate",
                {0xFF, 0xFE, '\n', 0, '\n', 0, 0x00, 0xD8, 'x', 0},
                3,
                "invalid UTF-16: unpaired surrogate"},
        BadText{
            "LoneLowSurrogate", {0xFF, 0xFE, 0x00, 0xDC}, 1, "invalid UTF-16: unpaired surrogate"},
        BadText{"HighSurrogateAtTheEnd",
                {0xFF, 0xFE, 'a', 0, 0x3D, 0xD8},
                1,
                "invalid UTF-16: unpaired surrogate"},
        BadText{
            "NulInUtf16", {0xFF, 0xFE, 'a', 0, '\n', 0, 0, 0}, 2, "invalid text: NUL character"},
        BadText{"NulInAnsi", {'R', '\n', 'x', 0, 'y'}, 2, "invalid text: NUL character"},
        BadText{"BigEndian",
                {0xFE, 0xFF, 0, 'R'},
                1,
                "the file is UTF-16 big-endian; save it as Unicode (UTF-16LE) or ANSI"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Utf8ToUtf16Le, EncodesEveryPlaneAndReplacesMalformedBytes) {
    EXPECT_EQ(utf8_to_utf16le("a\xC3\xBC\xE2\x80\x94\xF0\x9F\x98\x80"),
              (std::vector<std::uint8_t>{'a', 0, 0xFC, 0, 0x14, 0x20, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(utf8_to_utf16le("\xFF"
                              "a"),
              (std::vector<std::uint8_t>{0xFD, 0xFF, 'a', 0}));
    EXPECT_EQ(utf8_to_utf16le(std::string_view("a\0b", 3)),
              (std::vector<std::uint8_t>{'a', 0, 0, 0, 'b', 0}));
}

TEST(AnsiToUtf16Le, KeepsNulSeparatorsOfMultiStrings) {
    // "a\0ü\0\0" in Windows-1252 and in UTF-8.
    const std::vector<std::uint8_t> expected{'a', 0, 0, 0, 0xFC, 0, 0, 0, 0, 0};
    EXPECT_EQ(ansi_to_utf16le(std::vector<std::uint8_t>{'a', 0, 0xFC, 0, 0}), expected);
    EXPECT_EQ(ansi_to_utf16le(std::vector<std::uint8_t>{'a', 0, 0xC3, 0xBC, 0, 0}), expected);
    EXPECT_EQ(ansi_to_utf16le(std::vector<std::uint8_t>{0x80}),
              (std::vector<std::uint8_t>{0xAC, 0x20}));
}

}  // namespace
}  // namespace hmr
