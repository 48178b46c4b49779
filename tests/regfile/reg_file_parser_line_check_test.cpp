// The parser's fast check of lines against its exact one: over generated files of lines of
// text and of hex data continued over lines, most of them valid and many broken in one place,
// both give the same keys and values, or the same error on the same line.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "regfile/reg_file_error.h"
#include "regfile/reg_file_parser.h"
#include "regfile_test_support.h"

namespace hmr {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What a parse gave: the file, or its error as a person reads it (line and problem).
struct Outcome {
    std::optional<RegFile> file;
    std::string error;
};

Outcome parse_with(const Bytes& bytes, RegLineCheck check) {
    Outcome outcome;
    try {
        outcome.file = parse_reg_file(bytes, check);
    } catch (const RegFileError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

std::string hex_pairs(std::mt19937& random, std::size_t count) {
    std::string pairs;
    for (std::size_t i = 0; i < count; ++i) {
        pairs += "0123456789abcdefABCDEF"[random() % 22];
        pairs += "0123456789abcdef"[random() % 16];
        pairs += ',';
    }
    return pairs;
}

// The lines of one value of hex data as Regedit wraps it, the last without its comma and '\'.
std::vector<std::string> wrapped_value(std::mt19937& random) {
    std::vector<std::string> lines;
    const std::string type = random() % 2 == 0 ? "hex" : "hex(7)";
    lines.push_back("\"Value " + std::to_string(random() % 5) + "\"=" + type + ":" +
                    hex_pairs(random, random() % 20) + "\\");
    const std::size_t continued = random() % 8;
    for (std::size_t i = 0; i < continued; ++i) {
        lines.push_back(std::string(random() % 4, ' ') + hex_pairs(random, 1 + random() % 30) +
                        "\\");
    }
    std::string last = "  " + hex_pairs(random, 1 + random() % 10);
    last.pop_back();
    lines.push_back(last);
    return lines;
}

// A value line of text as exports write most of theirs (no quote or backslash inside), or of a
// dword, now and then with one digit too many.
std::string plain_string_value(std::mt19937& random) {
    const std::string words[] = {"Font", "C:", "Windows NT", "ab", "=", "", "x y"};
    const std::string name =
        "\"" + words[random() % std::size(words)] + std::to_string(random() % 50) + "\"=";
    if (random() % 3 == 0) {
        return name + "dword:" + std::string(1 + random() % 9, "0a9F"[random() % 4]);
    }
    return name + "\"" + words[random() % std::size(words)] + "\"";
}

// The text pieces a broken line is made of: what ends a run of hex data, what ends or starts a
// statement, blanks, and characters beyond ASCII.
const std::vector<std::string> kPieces = {",",
                                          "\\",
                                          " ",
                                          "\t",
                                          "\r",
                                          "\n",
                                          "\r\n",
                                          "g",
                                          "0",
                                          "[",
                                          "\"",
                                          "@",
                                          ";",
                                          "=",
                                          "-",
                                          "",
                                          "é",
                                          "\xC4\xB0",
                                          "\xEF\xBC\xB0",
                                          "\xEF\xBB\xBF",
                                          "ab,"};

// One change at a random place of the text: a unit taken out, a piece put in, or a unit
// replaced by a piece.
void mutate(std::string& text, std::mt19937& random) {
    if (text.empty()) {
        return;
    }
    std::size_t at = random() % text.size();
    // Not inside a UTF-8 sequence: the text stays UTF-8, so that both checks see the same units.
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        --at;
    }
    std::size_t length = 1;
    while (at + length < text.size() &&
           (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) {
        ++length;
    }
    const std::string& piece = kPieces[random() % kPieces.size()];
    switch (random() % 3) {
        case 0:
            text.erase(at, length);
            break;
        case 1:
            text.insert(at, piece);
            break;
        default:
            text.replace(at, length, piece);
            break;
    }
}

// A file of a few keys with hex data wrapped over lines, in the line ends a file may use,
// with up to three changes; now and then cut short.
std::string generated_file(std::mt19937& random, const std::string& line_end) {
    std::string text = "Windows Registry Editor Version 5.00" + line_end + line_end;
    const std::size_t keys = 1 + random() % 3;
    for (std::size_t k = 0; k < keys; ++k) {
        text += "[HKEY_LOCAL_MACHINE\\K" + std::to_string(k) + "]" + line_end;
        const std::size_t values = 1 + random() % 3;
        for (std::size_t v = 0; v < values; ++v) {
            if (random() % 3 == 0) {
                text += plain_string_value(random) + line_end;
                continue;
            }
            for (const std::string& line : wrapped_value(random)) {
                text += line + line_end;
            }
        }
        text += line_end;
    }
    const std::size_t changes = random() % 4;
    for (std::size_t i = 0; i < changes; ++i) {
        mutate(text, random);
    }
    if (random() % 8 == 0) {
        text.resize(text.size() - random() % (text.size() / 4 + 1));
    }
    return text;
}

TEST(RegFileParserLineCheck, FastAndExactAgreeOnGeneratedAndBrokenFiles) {
    std::mt19937 random(36);
    const std::string line_ends[] = {"\r\n", "\n", "\r"};
    std::size_t read = 0;
    std::size_t refused = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string text = generated_file(random, line_ends[round % 3]);
        // UTF-16LE as reg export writes, and 8-bit text as REGEDIT4 files are.
        for (const Bytes& bytes : {testing::utf16le_file(text), testing::bytes_of(text)}) {
            const Outcome fast = parse_with(bytes, RegLineCheck::kFast);
            const Outcome exact = parse_with(bytes, RegLineCheck::kExact);
            ASSERT_EQ(fast.error, exact.error) << "round " << round << ":\n" << text;
            if (exact.file) {
                ASSERT_TRUE(fast.file);
                ASSERT_TRUE(*fast.file == *exact.file) << "round " << round << ":\n" << text;
                ++read;
            } else {
                ++refused;
            }
        }
    }
    // Both kinds of outcome were met often: the agreement was tested on each.
    EXPECT_GT(read, 1000u);
    EXPECT_GT(refused, 1000u);
}

// The fast check's own edges, each against the exact check: where a continuation line stops
// being one that is certainly valid.
struct EdgeCase {
    const char* label;
    std::string continuation_lines;
};

class LineCheckEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(LineCheckEdge, GivesWhatTheExactCheckGives) {
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n"
        "\"V\"=hex:00,01,\\\r\n" +
        GetParam().continuation_lines;
    for (const Bytes& bytes : {testing::utf16le_file(text), testing::bytes_of(text)}) {
        const Outcome fast = parse_with(bytes, RegLineCheck::kFast);
        const Outcome exact = parse_with(bytes, RegLineCheck::kExact);
        EXPECT_EQ(fast.error, exact.error);
        ASSERT_EQ(fast.file.has_value(), exact.file.has_value());
        if (exact.file) {
            EXPECT_TRUE(*fast.file == *exact.file);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineCheckEdge,
    ::testing::Values(EdgeCase{"Valid", "  02,03,\\\r\n  04\r\n"},
                      EdgeCase{"FileEndsAfterTheBackslash", "  02,03,\\\r\n"},
                      EdgeCase{"FileEndsWithoutLineEnd", "  02,03,\\"},
                      EdgeCase{"BlankLineAfter", "  02,03,\\\r\n\r\n  04\r\n"},
                      EdgeCase{"KeyLineAfter", "  02,03,\\\r\n[HKEY_LOCAL_MACHINE\\L]\r\n"},
                      EdgeCase{"TabBeforeThePairs", "\t02,03,\\\r\n  04\r\n"},
                      EdgeCase{"BlankAfterTheBackslash", "  02,03,\\ \r\n  04\r\n"},
                      EdgeCase{"NoCommaBeforeTheBackslash", "  02,03\\\r\n  ,04\r\n"},
                      EdgeCase{"TwoCarriageReturns", "  02,03,\\\r\r\n  04\r\n"},
                      EdgeCase{"ByteOrderMarkBeforeThePairs", "\xEF\xBB\xBF  02,03,\\\r\n  04\r\n"},
                      EdgeCase{"OneDigit", "  02,3,\\\r\n  04\r\n"},
                      EdgeCase{"EndsInAComma", "  02,03,\\\r\n  04,\r\n"},
                      EdgeCase{"TextLines", "  02\r\n\"A\"=\"x\"\r\n\"B\"=\"\"\r\n"},
                      EdgeCase{"TextLineWithoutLineEnd", "  02\r\n\"A\"=\"x\""},
                      EdgeCase{"TextLineCutBeforeItsQuote", "  02\r\n\"A\"=\"x\r\n\"B\"=\"y\"\r\n"},
                      EdgeCase{"TextLineWithABlankAfter", "  02\r\n\"A\"=\"x\" \r\n"},
                      EdgeCase{"TextLineWithAnEscape", "  02\r\n\"A\"=\"x\\\\y\"\r\n"},
                      EdgeCase{"Dwords", "  02\r\n\"A\"=dword:0000000a\r\n\"B\"=dword:1\r\n"},
                      EdgeCase{"DwordOfNineDigits", "  02\r\n\"A\"=dword:0000000aa\r\n"},
                      EdgeCase{"DwordWithoutDigits", "  02\r\n\"A\"=dword:\r\n"},
                      EdgeCase{"DwordInCapitals", "  02\r\n\"A\"=DWORD:1\r\n"},
                      EdgeCase{"TextLineWithTextAfter", "  02\r\n\"A\"=\"x\"y\"\r\n"}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.label; });

}  // namespace
}  // namespace hmr
