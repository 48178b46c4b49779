// The quick parser of a record's line against nlohmann/json's, which it stands in for: what it
// takes it makes the same of, what it is not sure of it leaves to nlohmann/json, and the words
// of a refusal are nlohmann/json's.
#include "report/json_line_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/json_tape.h"

namespace hmr {
namespace {

struct Line {
    std::string text;
    bool quick;     // the quick parser takes it
    bool accepted;  // nlohmann/json's takes it
};

TEST(ParseJsonLine, TheQuickParserTakesOnlyWhatNlohmannsTakesTheSameWay) {
    const std::vector<Line> lines{
        {R"({"a":[1,-2,true,false,null,"x"],"b":{}})", true, true},
        {" \t{ \"a\" : [ ] }\r ", true, true},
        {R"("\u00e9\ud83d\ude00\/\b\f\n\r\t\"\\\u0000")", true, true},
        {"\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\"", true, true},
        {"18446744073709551615", false, true},  // 20 digits: left to nlohmann/json
        {"9999999999999999999", true, true},
        {"18446744073709551616", false, true},  // past 64 bits: a floating-point number
        {"-0", true, true},
        {"1.5", false, true},
        {"1e400", false, false},  // overflows: refused
        {"\xEF\xBB\xBF{}", false, true},
        {"01", false, false},
        {"-", false, false},
        {"", false, false},
        {"{\"a\":1,}", false, false},
        {"[1 2]", false, false},
        {"\"\\ud800\"", false, false},
        {"\"\\udc00\"", false, false},
        {"\"\\ud800\\u0041\"", false, false},
        {"\"\xED\xA0\x80\"", false, false},  // a surrogate written as UTF-8
        {"\"\xC0\xAF\"", false, false},      // an overlong form
        {"\"\xF4\x90\x80\x80\"", false, false},
        {"\"\x01\"", false, false},
        {"\"\\x41\"", false, false},
        {"nul", false, false},
        {"truex", false, false},
        {"{} {}", false, false},
        {"{\"a\":1,\"a\":2}", false, false},
        {std::string(8, '[') + std::string(8, ']'), true, true},
        {std::string(9, '[') + std::string(9, ']'), false, false},
    };
    for (const Line& line : lines) {
        JsonTape quick;
        JsonTape reference;
        std::string problem;
        EXPECT_EQ(parse_json_line_quickly(line.text, quick), line.quick) << line.text;
        EXPECT_EQ(parse_json_line_by_nlohmann(line.text, reference, problem), line.accepted)
            << line.text;
        if (line.quick) {
            EXPECT_TRUE(quick == reference) << line.text;
        }
        JsonTape either;
        std::string said;
        EXPECT_EQ(parse_json_line(line.text, either, said), line.accepted) << line.text;
        EXPECT_EQ(said, problem) << line.text;
    }
}

TEST(ParseJsonLine, RefusalsInNlohmannsWordsAndTheTapesOwn) {
    const std::vector<std::pair<std::string, std::string>> refusals{
        {"{\"schema\":1", "not a JSON record: a syntax error or text that is not UTF-8 at byte 12"},
        {"[1e400]", "not a JSON record"},
        {std::string(9, '['), "objects and lists nested deeper than 8"},
        {"[{\"b\":1,\"b\":2}]", "a member is given twice in one object"},
        // The first refusal met in the line's order counts.
        {"[{\"b\":1,\"b\":2},", "a member is given twice in one object"},
        {"[{\"b\":1,\"b\":2 x",
         "not a JSON record: a syntax error or text that is not UTF-8 at byte 15"},
    };
    for (const auto& [line, problem] : refusals) {
        JsonTape tape;
        std::string said;
        EXPECT_FALSE(parse_json_line(line, tape, said)) << line;
        EXPECT_EQ(said, problem) << line;
    }
}

TEST(ParseJsonLine, TheTapeHoldsEachValueInTheLinesOrder) {
    JsonTape tape;
    ASSERT_TRUE(parse_json_line_quickly(R"({"n":[7,"a\tb"],"m":null})", tape));
    const JsonTape::Value root = tape.root();
    ASSERT_TRUE(root.is(JsonKind::object));
    EXPECT_EQ(root.size(), 2u);
    EXPECT_EQ(root.first().text(), "n");
    const JsonTape::Value list = root.first().next();
    ASSERT_TRUE(list.is(JsonKind::array));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.first().unsigned_number(), 7u);
    EXPECT_EQ(list.first().next().text(), "a\tb");
    EXPECT_EQ(list.next().text(), "m");
    EXPECT_TRUE(list.next().next().is_null());
}

}  // namespace
}  // namespace hmr
