// Parsing one line of JSON into a JsonTape, as nlohmann/json's parser reads it: its syntax and
// UTF-8 rules, what counts as a whole number, and, for a line it refuses, its words and the
// byte the error is found at; the tape's own rules of shape are met in the same order as it
// reads.
//
// A record's line is first read by a quick parser of its own that takes only what it is sure
// that parser takes the same way (whole numbers within 64 bits, texts of valid UTF-8 and the
// escapes JSON has, no byte-order mark) and gives up on anything else: any number with a
// fraction or an exponent, a syntax error, a line of the wrong shape. A line it gives up on is
// read again by nlohmann/json, which decides. A record as this program writes it never needs
// the second reading.
#pragma once

#include <string>
#include <string_view>

#include "report/json_tape.h"

namespace hmr {

// The tape of `line`; false, and `problem` one sentence saying why (without the file and
// line), when the line is not JSON or not of a record's shape.
bool parse_json_line(std::string_view line, JsonTape& tape, std::string& problem);

// The two readings on their own, for the tests and the fuzzer that hold them to each other: the
// quick one, false where it gives up; and nlohmann/json's.
bool parse_json_line_quickly(std::string_view line, JsonTape& tape);
bool parse_json_line_by_nlohmann(std::string_view line, JsonTape& tape, std::string& problem);

}  // namespace hmr
