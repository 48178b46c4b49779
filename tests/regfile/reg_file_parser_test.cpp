#include "regfile/reg_file_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/registry_value.h"
#include "regfile/reg_file_error.h"
#include "regfile_test_support.h"

namespace hmr {
namespace {

using testing::bytes_of;
using testing::reg_sz;
using testing::utf16le_file;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kKey = "HKEY_LOCAL_MACHINE\\K";

bool equals_folded_ascii(std::string_view a, std::string_view b) {
    const RegistryNameLess less;
    return !less(a, b) && !less(b, a);
}

RegFile parse_text(std::string_view text) {
    return parse_reg_file(bytes_of(text));
}

// The value "V" (or the default value for @=) of the key K in `file`.
struct ValueCase {
    const char* label;
    std::string text;
    RegFileValue expected;
};

class ParseValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ParseValue, KeepsTheRegistryTypeAndBytes) {
    const ValueCase& c = GetParam();
    const RegFile file = parse_text(c.text);
    const RegFileValues* key = file.find_key(kKey);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->size(), 1u);
    EXPECT_EQ(key->value(0), c.expected);
}

std::string v5(std::string_view value_lines) {
    return "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n" +
           std::string(value_lines) + "\r\n";
}

std::string regedit4(std::string_view value_lines) {
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\K]\n" + std::string(value_lines) + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseValue,
    ::testing::Values(
        ValueCase{"Text", v5(R"("V"="Windows 10 Pro")"), {kRegSz, reg_sz(u"Windows 10 Pro")}},
        ValueCase{"EmptyText", v5(R"("V"="")"), {kRegSz, reg_sz(u"")}},
        ValueCase{"Escapes",
                  v5(R"("V"="C:\\Windows \"x\" \\")"),
                  {kRegSz, reg_sz(u"C:\\Windows \"x\" \\")}},
        ValueCase{"NonAsciiText",
                  v5("\"V\"=\"f\xC3\xBCr \xE2\x80\x94\""),
                  {kRegSz, reg_sz(u"f\u00fcr \u2014")}},
        ValueCase{"Dword", v5(R"("V"=dword:000010dd)"), {kRegDword, {0xDD, 0x10, 0, 0}}},
        ValueCase{
            "DwordUpperCase", v5(R"("V"=DWORD:FFFFFFFE)"), {kRegDword, {0xFE, 0xFF, 0xFF, 0xFF}}},
        ValueCase{"ShortDword", v5(R"("V"=dword:1)"), {kRegDword, {1, 0, 0, 0}}},
        ValueCase{"Qword",
                  v5(R"("V"=hex(b):dd,10,00,00,00,00,00,01)"),
                  {kRegQword, {0xDD, 0x10, 0, 0, 0, 0, 0, 1}}},
        ValueCase{"ExpandString",
                  v5(R"("V"=hex(2):25,00,41,00,00,00)"),
                  {kRegExpandSz, {0x25, 0, 0x41, 0, 0, 0}}},
        ValueCase{"MultiString",
                  v5(R"("V"=hex(7):61,00,00,00,62,00,00,00,00,00)"),
                  {kRegMultiSz, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}}},
        ValueCase{"Binary", v5(R"("V"=hex:01,02,ff)"), {kRegBinary, {1, 2, 0xFF}}},
        ValueCase{"NoneTypeEmpty", v5(R"("V"=hex(0):)"), {kRegNone, {}}},
        ValueCase{"AnyTypeNumber", v5(R"("V"=HEX(100000):Ab)"), {0x100000, {0xAB}}},
        ValueCase{
            "BlanksAroundEqualsAndBytes", v5("\"V\" =  hex: 01 ,\t02 "), {kRegBinary, {1, 2}}},
        ValueCase{"Default", v5(R"(@="default")"), {kRegSz, reg_sz(u"default")}},
        ValueCase{"ContinuedHex",
                  v5("\"V\"=hex:01,02,\\\r\n  03,\\\r\n  04"),
                  {kRegBinary, {1, 2, 3, 4}}},
        ValueCase{"ContinuedHexWithLf",
                  "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"V\"=hex:\\\n01\n",
                  {kRegBinary, {1}}},
        // REGEDIT4 string types hold 8-bit text; the registry keeps them as UTF-16LE.
        ValueCase{"Regedit4ExpandFromAnsi",
                  regedit4(R"("V"=hex(2):25,41,fc,00)"),
                  {kRegExpandSz, {0x25, 0, 0x41, 0, 0xFC, 0, 0, 0}}},
        ValueCase{"Regedit4MultiFromUtf8",
                  regedit4(R"("V"=hex(7):61,00,c3,bc,00,00)"),
                  {kRegMultiSz, {'a', 0, 0, 0, 0xFC, 0, 0, 0, 0, 0}}},
        ValueCase{"Regedit4BinaryUnchanged", regedit4(R"("V"=hex:fc)"), {kRegBinary, {0xFC}}},
        ValueCase{
            "Regedit4AnsiText", regedit4("\"V\"=\"M\xFCller\""), {kRegSz, reg_sz(u"M\u00fcller")}},
        ValueCase{"Regedit4Windows1252Punctuation",
                  regedit4("\"V\"=\"\x80\x81\x93\\\\\""),
                  {kRegSz, reg_sz(u"\u20ac\u0081\u201c\\")}},
        ValueCase{"SupplementaryPlaneText",
                  v5("\"V\"=\"a\xF0\x9F\x98\x80\\\"\""),
                  {kRegSz, reg_sz(u"a\U0001F600\"")}},
        ValueCase{"CrOnlyLineEnds",
                  "REGEDIT4\r\r[HKEY_LOCAL_MACHINE\\K]\r\"V\"=hex:01,\\\r  02\r",
                  {kRegBinary, {1, 2}}},
        ValueCase{"LoneCrInsideLfLinesStaysText",
                  "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"a\rb\"\n",
                  {kRegSz, reg_sz(u"a\rb")}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ParseRegFile, ReadsAUtf16ExportWithCrLf) {
    const RegFile file = parse_reg_file(
        utf16le_file("Windows Registry Editor Version 5.00\r\n\r\n"
                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\r\n"
                     "\"ProductName\"=\"Windows 10 Pro\"\r\n"
                     "\"RegisteredOwner\"=\"J\xC3\xBCrgen \xE6\x97\xA5\"\r\n"
                     "\"UBR\"=dword:000010dd\r\n\r\n"));
    const RegFileValues* key =
        file.find_key("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->at("ProductName"), (RegFileValue{kRegSz, reg_sz(u"Windows 10 Pro")}));
    EXPECT_EQ(key->at("RegisteredOwner"), (RegFileValue{kRegSz, reg_sz(u"J\u00fcrgen \u65e5")}));
    EXPECT_EQ(key->at("UBR"), (RegFileValue{kRegDword, {0xDD, 0x10, 0, 0}}));
}

TEST(ParseRegFile, ReadsAUtf16ExportWithoutByteOrderMarkAndWithCrLineEnds) {
    Bytes bytes = utf16le_file(
        "Windows Registry Editor Version 5.00\r\r[HKLM\\K]\r\"V\"=\"J\xC3\xBCrgen\"\r");
    bytes.erase(bytes.begin(), bytes.begin() + 2);
    const RegFile file = parse_reg_file(bytes);
    ASSERT_NE(file.find_key(kKey), nullptr);
    EXPECT_EQ(file.find_key(kKey)->at("V"), (RegFileValue{kRegSz, reg_sz(u"J\u00fcrgen")}));
}

TEST(ParseRegFile, ValueNamesUndoTheirEscapes) {
    const RegFile file = parse_text(v5(R"("a\"b\\c"="1")"
                                       "\r\n"
                                       R"("@"="2")"));
    const RegFileValues* key = file.find_key(kKey);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->contains("a\"b\\c"));
    EXPECT_TRUE(key->contains("@"));
    EXPECT_FALSE(key->contains(""));
}

TEST(ParseRegFile, SubkeyValuesBelongToTheSubkey) {
    const RegFile file = parse_text(
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"A\"=\"1\"\n"
        "[HKEY_LOCAL_MACHINE\\K\\Sub]\n\"B\"=\"2\"\n\"A\"=\"sub\"\n");
    ASSERT_EQ(file.keys().size(), 2u);
    EXPECT_EQ(file.find_key(kKey)->size(), 1u);
    EXPECT_EQ(file.find_key(kKey)->at("A").data, reg_sz(u"1"));
    EXPECT_EQ(file.find_key("HKEY_LOCAL_MACHINE\\K\\Sub")->at("A").data, reg_sz(u"sub"));
}

TEST(ParseRegFile, KeysAndNamesMatchInAnyLetterCaseAndTheLaterValueWins) {
    const RegFile file = parse_text(
        "REGEDIT4\n[hkey_local_machine\\Software\\X]\n\"ubr\"=dword:1\n\"A\"=\"first\"\n"
        "[HKLM\\SOFTWARE\\x\\]\n\"UBR\"=dword:2\n\"A\"=\"second\"\n");
    ASSERT_EQ(file.keys().size(), 1u);
    const RegFileValues* key = file.find_key("HKEY_LOCAL_MACHINE\\SOFTWARE\\X");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->size(), 2u);
    EXPECT_EQ(key->at("Ubr").data, (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(key->at("a").data, reg_sz(u"second"));
}

TEST(ParseRegFile, ManyRewritesOfFewNamesKeepTheLastOfEach) {
    // Names set, deleted and set again, in any letter case, with the key left and opened again
    // in between: what the registry would hold, kept in a plain map alongside.
    std::string text = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n";
    std::map<std::string, std::string, RegistryNameLess> expected;
    for (int i = 0; i < 300; ++i) {
        const std::string name = (i % 3 == 0 ? "N" : "n") + std::to_string(i * 7 % 11);
        if (i % 5 == 4) {
            text += "\"" + name + "\"=-\n";
            expected.erase(name);
        } else {
            text += "\"" + name + "\"=\"v" + std::to_string(i) + "\"\n";
            expected.insert_or_assign(name, "v" + std::to_string(i));
        }
        if (i % 64 == 63) {
            text += "[HKEY_LOCAL_MACHINE\\Other]\n\"N1\"=\"other\"\n[hklm\\k]\n";
        }
    }
    const RegFile file = parse_text(text);
    const RegFileValues* key = file.find_key(kKey);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->size(), expected.size());
    std::size_t i = 0;
    for (const auto& [name, data] : expected) {
        EXPECT_TRUE(equals_folded_ascii(key->name(i), name)) << key->name(i) << " vs " << name;
        const std::u16string wide(data.begin(), data.end());
        EXPECT_EQ(key->value(i), (RegFileValue{kRegSz, reg_sz(wide)})) << name;
        ++i;
    }
}

TEST(ParseRegFile, AKeyComingBackAgainAndAgainIsSettledInProportionToItsValues) {
    // Two keys in turn, each visit adding one value to each: settling a key at every visit
    // would go over all of its values each time, the square of the visits in all.
    constexpr int kVisits = 3000;
    std::string text = "REGEDIT4\n";
    for (int i = 0; i < kVisits; ++i) {
        text += "[HKEY_LOCAL_MACHINE\\K]\n\"V" + std::to_string(i) +
                "\"=dword:" + std::to_string(i % 10) + "\n[HKEY_LOCAL_MACHINE\\Other]\n\"W" +
                std::to_string(i) + "\"=\"w\"\n";
    }
    text += "[HKEY_LOCAL_MACHINE\\K]\n\"V7\"=-\n";
    const RegFile file = parse_text(text);
    const RegFileValues* key = file.find_key(kKey);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->size(), static_cast<std::size_t>(kVisits - 1));
    EXPECT_FALSE(key->contains("V7"));
    EXPECT_EQ(key->at("v2999").data, (Bytes{9, 0, 0, 0}));
    EXPECT_LE(key->entries_settled(), 10u * kVisits);
    EXPECT_LE(file.find_key("HKEY_LOCAL_MACHINE\\Other")->entries_settled(), 10u * kVisits);
}

TEST(ParseRegFile, DeletionsLeaveValuesAndKeysAbsent) {
    const RegFile file = parse_text(
        "REGEDIT4\n"
        "[HKEY_LOCAL_MACHINE\\K]\n\"A\"=\"1\"\n\"B\"=\"2\"\n@=\"d\"\n\"A\"=-\n@=-\n"
        "[HKEY_LOCAL_MACHINE\\K\\Sub]\n\"C\"=\"3\"\n"
        "[HKEY_LOCAL_MACHINE\\K2]\n\"D\"=\"4\"\n"
        "[HKEY_LOCAL_MACHINE\\K Other]\n\"E\"=\"5\"\n"
        "[HKEY_LOCAL_MACHINE\\K\\Gone]\n\"F\"=\"6\"\n"
        "[-HKEY_LOCAL_MACHINE\\k\\gone]\n\"G\"=\"ignored, its key is deleted\"\n"
        "[HKEY_LOCAL_MACHINE\\Deleted\\Sub]\n"
        "[-HKEY_LOCAL_MACHINE\\Deleted]\n");
    const RegFileValues* key = file.find_key(kKey);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->size(), 1u);
    EXPECT_EQ(key->name(0), "B");
    EXPECT_NE(file.find_key("HKEY_LOCAL_MACHINE\\K\\Sub"), nullptr);
    EXPECT_NE(file.find_key("HKEY_LOCAL_MACHINE\\K2"), nullptr);
    EXPECT_NE(file.find_key("HKEY_LOCAL_MACHINE\\K Other"), nullptr);
    EXPECT_EQ(file.find_key("HKEY_LOCAL_MACHINE\\K\\Gone"), nullptr);
    EXPECT_EQ(file.find_key("HKEY_LOCAL_MACHINE\\Deleted\\Sub"), nullptr);
    EXPECT_EQ(file.keys().size(), 4u);
}

TEST(ParseRegFile, MakesOnlyTheKeysAskedFor) {
    std::string text = "REGEDIT4\n";
    for (int i = 0; i < 1000; ++i) {
        text += "[HKEY_LOCAL_MACHINE\\a\\" + std::to_string(i) + "]\n\"V\"=\"" + std::to_string(i) +
                "\"\n";
    }
    const RegFile file = parse_text(text);
    EXPECT_EQ(file.keys_made(), 0u);
    ASSERT_NE(file.find_key("hkey_local_machine\\A\\500"), nullptr);
    EXPECT_EQ(file.find_key("HKEY_LOCAL_MACHINE\\a\\500")->at("v").data, reg_sz(u"500"));
    EXPECT_EQ(file.find_key("HKEY_LOCAL_MACHINE\\a\\1000"), nullptr);
    EXPECT_EQ(file.keys_made(), 1u);
    EXPECT_EQ(file.key_paths_below("HKEY_LOCAL_MACHINE\\A").size(), 1000u);
    EXPECT_EQ(file.keys_made(), 1u);
    EXPECT_EQ(file.keys().size(), 1000u);
}

TEST(ParseRegFile, AKeyAskedForIsTheKeyTheWholeFileLeaves) {
    // Deletions of the key, of a key above it and of a key below it, before and after.
    const RegFile file = parse_text(
        "REGEDIT4\n[HKLM\\A\\B]\n\"X\"=\"1\"\n[-HKLM\\a]\n[HKLM\\A\\B\\C]\n"
        "[hklm\\a\\b]\n\"Y\"=\"2\"\n[HKLM\\A\\B\\D]\n[-HKLM\\A\\B\\C]\n"
        "[HKLM\\A\\b]\n\"Y\"=-\n\"Z\"=\"3\"\n[-HKLM\\A\\E]\n");
    const RegFileValues* b = file.find_key("HKEY_LOCAL_MACHINE\\A\\B");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->size(), 1u);
    EXPECT_EQ(b->name(0), "Z");
    EXPECT_EQ(file.find_key("HKEY_LOCAL_MACHINE\\A"), nullptr);
    EXPECT_EQ(file.find_key("HKEY_LOCAL_MACHINE\\A\\B\\C"), nullptr);
    EXPECT_EQ(
        file.key_paths_below("HKEY_LOCAL_MACHINE\\A"),
        (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\a\\b", "HKEY_LOCAL_MACHINE\\A\\B\\D"}));
    for (const auto& [path, values] : file.keys()) {
        ASSERT_NE(file.find_key(path), nullptr) << path;
        EXPECT_EQ(*file.find_key(path), values) << path;
    }
    EXPECT_EQ(file.keys().size(), 2u);
}

TEST(ParseRegFile, DeletingAKeyTakesEverythingBelowIt) {
    const RegFile file = parse_text(
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n[HKEY_LOCAL_MACHINE\\A\\B]\n"
        "[HKEY_LOCAL_MACHINE\\A\\B\\C]\n[HKEY_LOCAL_MACHINE\\A!]\n[HKEY_LOCAL_MACHINE\\AB]\n"
        "[-HKEY_LOCAL_MACHINE\\A]\n[HKEY_LOCAL_MACHINE\\A]\n");
    std::vector<std::string> left;
    for (const auto& [path, values] : file.keys()) {
        left.push_back(path);
    }
    EXPECT_EQ(left, (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\A", "HKEY_LOCAL_MACHINE\\A!",
                                              "HKEY_LOCAL_MACHINE\\AB"}));
    EXPECT_TRUE(file.find_key("HKEY_LOCAL_MACHINE\\A")->empty());
}

TEST(ParseRegFile, SkipsCommentsAndBlankLinesWithAnyLineEnd) {
    const RegFile file = parse_text(
        "REGEDIT4\r\n; a comment\n  ; an indented one\r\n \t \r\n\n"
        "  [HKEY_LOCAL_MACHINE\\K]  \r\n\t\"A\"=\"1\"\t\r\n;\"B\"=\"2\"\n");
    ASSERT_NE(file.find_key(kKey), nullptr);
    EXPECT_EQ(file.find_key(kKey)->size(), 1u);
}

TEST(ParseRegFile, ReadsExportsJoinedIntoOneFile) {
    // copy /b a.reg+b.reg: the second export's byte-order mark and header follow the first.
    Bytes bytes =
        utf16le_file("Windows Registry Editor Version 5.00\r\n\r\n[HKLM\\A]\r\n\"X\"=\"1\"\r\n");
    const Bytes second =
        utf16le_file("Windows Registry Editor Version 5.00\r\n\r\n[HKLM\\B]\r\n\"Y\"=\"2\"\r\n");
    bytes.insert(bytes.end(), second.begin(), second.end());
    const RegFile file = parse_reg_file(bytes);
    ASSERT_NE(file.find_key("HKEY_LOCAL_MACHINE\\A"), nullptr);
    ASSERT_NE(file.find_key("HKEY_LOCAL_MACHINE\\B"), nullptr);
    EXPECT_EQ(file.find_key("HKEY_LOCAL_MACHINE\\B")->at("Y").data, reg_sz(u"2"));

    // copy a.reg+b.reg without /b: the same, with a Ctrl-Z after it.
    bytes.push_back(0x1A);
    EXPECT_EQ(parse_reg_file(bytes), file);
}

struct BadFile {
    const char* label;
    Bytes bytes;
    std::size_t line;
    const char* problem;
};

class ParseRegFileRejects : public ::testing::TestWithParam<BadFile> {};

TEST_P(ParseRegFileRejects, NamingTheLineAndWhatIsWrong) {
    const BadFile& c = GetParam();
    try {
        parse_reg_file(c.bytes);
        FAIL() << "accepted";
    } catch (const RegFileError& error) {
        EXPECT_EQ(error.line(), c.line);
        EXPECT_EQ(error.problem(), c.problem);
        EXPECT_EQ(error.file(), "");
    }
}

Bytes header_and_key(std::string_view rest) {
    return bytes_of("REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n" + std::string(rest));
}

constexpr const char* kNoHeader =
    "not a registry export: the first line is not \"Windows Registry Editor Version 5.00\" or "
    "\"REGEDIT4\"";
constexpr const char* kNotAStatement =
    "expected a [KEY] line, a value line (\"Name\"=... or @=...) or a ; comment";
constexpr const char* kUnknownData =
    "unknown value data (expected \"text\", dword:, hex:, hex(N): or -)";

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRegFileRejects,
    ::testing::Values(
        BadFile{"Empty", {}, 0, "the file is empty"},
        BadFile{"OnlyByteOrderMark", {0xFF, 0xFE}, 0, "the file is empty"},
        BadFile{"OnlyBlankLines", bytes_of(" \r\n\t\n"), 0, "the file is empty"},
        BadFile{"NoHeader", bytes_of("[HKEY_LOCAL_MACHINE\\K]\n\"A\"=\"1\"\n"), 1, kNoHeader},
        BadFile{"MisspeltHeader", bytes_of("Windows Registry Editor Version 5.0\n"), 1, kNoHeader},
        BadFile{"Utf16WithoutByteOrderMarkOrHeader",
                {'R', 0, 'E', 0, 'G', 0},
                1,
                "the file is UTF-16 without a byte-order mark and does not start with \"Windows "
                "Registry Editor Version 5.00\" or \"REGEDIT4\"; save it as Unicode (UTF-16LE) or "
                "ANSI"},
        BadFile{"Utf8MarkWithAnsiByte",
                bytes_of("\xEF\xBB\xBFREGEDIT4\r\n[HKLM\\K]\r\n\"ProductName\"=\"Windows 10 Pro "
                         "\xFC\"\r\n"),
                3,
                "invalid UTF-8, though the file starts with a UTF-8 byte-order mark; save it as "
                "UTF-8 or ANSI again"},
        BadFile{"CrOnlyLinesNameTheirLine", bytes_of("REGEDIT4\r[HKLM\\K]\r\"A\"=dword:x\r"), 3,
                "dword: needs 1 to 8 hex digits"},
        BadFile{"ValueBeforeAnyKey", bytes_of("REGEDIT4\n\n\"A\"=\"1\"\n"), 3,
                "a value line before the first [KEY] line"},
        BadFile{"UnclosedKey", bytes_of("REGEDIT4\n[HKEY_LOCAL_MACHINE\\K\n"), 2,
                "the key line does not end with ']'"},
        BadFile{"EmptyKey", bytes_of("REGEDIT4\n[-]\n"), 2, "the key line names no key"},
        BadFile{"UnknownRoot", bytes_of("REGEDIT4\n[HKEY_NOWHERE\\K]\n"), 2,
                "the key does not start with a root key such as HKEY_LOCAL_MACHINE"},
        BadFile{"BareWord", header_and_key("\nA=1\n"), 4, kNotAStatement},
        BadFile{"NoEquals", header_and_key("\"A\" \"1\"\n"), 3,
                "expected '=' after the value name"},
        BadFile{"UnclosedName", header_and_key("\"A=1\n"), 3, "missing closing quote"},
        BadFile{"UnclosedText", header_and_key("\"A\"=\"1\n"), 3, "missing closing quote"},
        BadFile{"TextEndsInBackslash", header_and_key("\"A\"=\"1\\\"\n"), 3,
                "missing closing quote"},
        BadFile{"TextAfterClosingQuote", header_and_key("\"A\"=\"1\" ; note\n"), 3,
                "unexpected text after the closing quote"},
        BadFile{"UnknownEscape", header_and_key("\"A\"=\"C:\\Windows\"\n"), 3,
                "unknown escape after '\\' in quotes (only \\\\ and \\\" are known)"},
        BadFile{"NineDigitDword", header_and_key("\"A\"=dword:123456789\n"), 3,
                "dword: needs 1 to 8 hex digits"},
        BadFile{"EmptyDword", header_and_key("\"A\"=dword:\n"), 3,
                "dword: needs 1 to 8 hex digits"},
        BadFile{"NonHexDword", header_and_key("\"A\"=dword:12g\n"), 3,
                "dword: needs 1 to 8 hex digits"},
        BadFile{"UnknownType", header_and_key("\"A\"=qword:1\n"), 3, kUnknownData},
        BadFile{"BareNumber", header_and_key("\"A\"=1\n"), 3, kUnknownData},
        BadFile{"BadTypeNumber", header_and_key("\"A\"=hex(x):00\n"), 3,
                "the type in hex(N): must be 1 to 8 hex digits"},
        BadFile{"OneDigitByte", header_and_key("\"A\"=hex:1,2\n"), 3,
                "hex data: expected a byte of two hex digits"},
        BadFile{"MissingComma", header_and_key("\"A\"=hex:0102\n"), 3,
                "hex data: expected ',' between bytes"},
        BadFile{"TrailingComma", header_and_key("\"A\"=hex:01,02,\n"), 3,
                "the hex data ends with ',' (a missing continuation line?)"},
        BadFile{"ContinuationAtEndOfFile", header_and_key("\"A\"=hex:01,02,\\"), 3,
                "the hex data continues with '\\' but the file ends here"},
        BadFile{"ContinuationIntoBlankLine",
                header_and_key("\"A\"=hex:01,\\\r\n  02,\\\r\n\r\n\"B\"=dword:1\r\n"), 5,
                "the hex data continued from the line before stops at a blank line"},
        BadFile{"ContinuationThenOnlyLineEnds",
                header_and_key("\"A\"=hex:01,\\\r\n  02,\\\r\n\r\n"), 4,
                "the hex data continues with '\\' but the file ends here"},
        BadFile{"ContinuationIntoNextValue", header_and_key("\"A\"=hex:01,\\\n\"B\"=dword:1\n"), 4,
                "the hex data continued from the line before is cut off by this line"},
        BadFile{"BadByteOnContinuationLine", header_and_key("\"A\"=hex:01,\\\n  02,zz\n"), 4,
                "hex data: expected a byte of two hex digits"},
        BadFile{"InvalidUtf16",
                {0xFF, 0xFE, 'R', 0, '\n', 0, 0x00, 0xDC},
                2,
                "invalid UTF-16: unpaired surrogate"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ParseRegFile, RefusesMoreThanTheSizeLimitBeforeDecoding) {
    Bytes bytes(kMaxRegFileBytes + 1, 'x');
    try {
        parse_reg_file(bytes);
        FAIL() << "accepted";
    } catch (const RegFileError& error) {
        EXPECT_EQ(error.line(), 0u);
        EXPECT_EQ(error.problem(), "the file is larger than 64 MiB, the most this tool reads");
    }
}

TEST(RegFileError, OneLineNamingFileAndLine) {
    EXPECT_STREQ(RegFileError("pc42.reg", 7, "missing closing quote").what(),
                 "pc42.reg: line 7: missing closing quote");
    EXPECT_STREQ(RegFileError("pc42.reg", 0, "the file is empty").what(),
                 "pc42.reg: the file is empty");
    const RegFileError parsed({}, 3, "bad");
    EXPECT_STREQ(parsed.what(), "line 3: bad");
    const RegFileError located = parsed.in_file("C:\\x.reg");
    EXPECT_STREQ(located.what(), "C:\\x.reg: line 3: bad");
    EXPECT_EQ(located.line(), 3u);
    EXPECT_EQ(located.file(), "C:\\x.reg");
}

}  // namespace
}  // namespace hmr

namespace hmr {
namespace {

// A string of a UTF-16LE file without escapes is copied as the file holds it; the same string
// in a UTF-8 file is decoded code point by code point. Both give the same bytes for every
// bound, a surrogate pair kept whole or left out.
TEST(RegFileValueHead, PlainUtf16TextIsCutAsDecodedTextIs) {
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n"
        "\"V\"=\"ab\xF0\x9D\x84\x9E"
        "c\xC3\xA9\"\r\n";
    const RegFile copied = parse_reg_file(testing::utf16le_file(text));
    const RegFile decoded = parse_reg_file(testing::bytes_of(text));
    const RegFileValues* copied_key = copied.find_key(kKey);
    const RegFileValues* decoded_key = decoded.find_key(kKey);
    ASSERT_NE(copied_key, nullptr);
    ASSERT_NE(decoded_key, nullptr);
    for (std::size_t max_bytes = 0; max_bytes <= 16; ++max_bytes) {
        EXPECT_EQ(copied_key->find_head("V", max_bytes), decoded_key->find_head("V", max_bytes))
            << max_bytes;
        EXPECT_EQ(copied_key->find("V", max_bytes), decoded_key->find("V", max_bytes)) << max_bytes;
    }
    EXPECT_EQ(copied_key->at("V").data, reg_sz(u"ab\U0001D11Ec\u00E9"));
}

}  // namespace
}  // namespace hmr
