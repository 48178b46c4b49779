// Parsing one line of JSON into a JsonTape, with the words nlohmann/json's parser gives a line
// it refuses: the syntax and UTF-8 rules, what counts as a whole number, and the byte a syntax
// error is found at are that parser's, and the tape's own rules of shape are met in the same
// order as it reads.
#pragma once

#include <string>
#include <string_view>

#include "report/json_tape.h"

namespace hmr {

// The tape of `line`; false, and `problem` one sentence saying why (without the file and
// line), when the line is not JSON or not of a record's shape.
bool parse_json_line(std::string_view line, JsonTape& tape, std::string& problem);

}  // namespace hmr
