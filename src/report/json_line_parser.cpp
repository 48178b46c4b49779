#include "report/json_line_parser.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace hmr {

namespace {

using Json = nlohmann::json;

// nlohmann/json's events straight into the tape: no value of its own is made.
class TapeEvents final {
public:
    explicit TapeEvents(JsonTape& tape) : tape_(tape) {}

    bool null() { return tape_.add_null(); }
    bool boolean(bool value) { return tape_.add_boolean(value); }
    // A whole number written with a minus sign (those without one are unsigned).
    bool number_integer(Json::number_integer_t /*value*/) { return tape_.add_signed(); }
    bool number_unsigned(Json::number_unsigned_t value) { return tape_.add_unsigned(value); }
    bool number_float(Json::number_float_t /*value*/, const std::string& /*text*/) {
        return tape_.add_other_number();
    }
    bool string(std::string& text) { return tape_.add_string(text); }
    bool binary(Json::binary_t& /*bytes*/) { return false; }
    bool start_object(std::size_t /*members*/) { return tape_.open(JsonKind::object); }
    bool key(std::string& name) { return tape_.add_key(name); }
    bool end_object() { return tape_.close(); }
    bool start_array(std::size_t /*items*/) { return tape_.open(JsonKind::array); }
    bool end_array() { return tape_.close(); }

    template <typename Exception>
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const Exception& error) {
        if constexpr (std::is_same_v<Exception, Json::parse_error>) {
            syntax_error_ = true;
            syntax_error_at_ = error.byte;
        }
        failed_ = true;
        return false;
    }

    // Why the parser stopped: its own error, or the tape's refusal.
    std::string problem() const {
        if (!failed_ && !tape_.problem().empty()) {
            return tape_.problem();
        }
        if (syntax_error_) {
            return "not a JSON record: a syntax error or text that is not UTF-8 at byte " +
                   std::to_string(syntax_error_at_);
        }
        return "not a JSON record";
    }

private:
    JsonTape& tape_;
    bool failed_ = false;
    bool syntax_error_ = false;
    std::size_t syntax_error_at_ = 0;
};

}  // namespace

bool parse_json_line(std::string_view line, JsonTape& tape, std::string& problem) {
    tape.clear();
    TapeEvents events(tape);
    if (Json::sax_parse(line.begin(), line.end(), &events, Json::input_format_t::json,
                        /*strict=*/true, /*ignore_comments=*/false)) {
        return true;
    }
    problem = events.problem();
    return false;
}

}  // namespace hmr
