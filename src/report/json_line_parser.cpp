#include "report/json_line_parser.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "text/unicode.h"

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

// Bytes of a text that stand for themselves: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlainTextBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x80; ++byte) {
        plain[byte] = byte != '"' && byte != '\\';
    }
    return plain;
}();

// The quick reading: one pass over the line, false wherever it is not sure of nlohmann/json's
// answer. Objects and lists nest no deeper than the tape allows, so recursion is bounded.
class QuickLine final {
public:
    QuickLine(std::string_view line, JsonTape& tape)
        : at_(line.data()), end_(line.data() + line.size()), tape_(tape) {}

    bool parse() {
        // nlohmann/json passes over a byte-order mark at the start; left to it.
        if (at_ != end_ && static_cast<unsigned char>(*at_) == 0xEF) {
            return false;
        }
        if (!value()) {
            return false;
        }
        skip_space();
        return at_ == end_;
    }

private:
    void skip_space() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) {
            ++at_;
        }
    }

    bool value() {
        skip_space();
        if (at_ == end_) {
            return false;
        }
        switch (*at_) {
            case '{':
                return object();
            case '[':
                return array();
            case '"': {
                std::string_view text;
                return string(text) && tape_.add_string(text);
            }
            case 't':
                return word("true") && tape_.add_boolean(true);
            case 'f':
                return word("false") && tape_.add_boolean(false);
            case 'n':
                return word("null") && tape_.add_null();
            default:
                return number();
        }
    }

    bool object() {
        ++at_;
        if (!tape_.open(JsonKind::object)) {
            return false;
        }
        skip_space();
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            return tape_.close();
        }
        for (;;) {
            skip_space();
            std::string_view name;
            if (at_ == end_ || *at_ != '"' || !string(name) || !tape_.add_key(name)) {
                return false;
            }
            skip_space();
            if (at_ == end_ || *at_ != ':') {
                return false;
            }
            ++at_;
            if (!value()) {
                return false;
            }
            skip_space();
            if (at_ == end_) {
                return false;
            }
            if (*at_ == '}') {
                ++at_;
                return tape_.close();
            }
            if (*at_ != ',') {
                return false;
            }
            ++at_;
        }
    }

    bool array() {
        ++at_;
        if (!tape_.open(JsonKind::array)) {
            return false;
        }
        skip_space();
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            return tape_.close();
        }
        for (;;) {
            if (!value()) {
                return false;
            }
            skip_space();
            if (at_ == end_) {
                return false;
            }
            if (*at_ == ']') {
                ++at_;
                return tape_.close();
            }
            if (*at_ != ',') {
                return false;
            }
            ++at_;
        }
    }

    bool word(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    // Whole numbers alone, within 64 bits (unsigned) or 63 (below 0): nlohmann/json reads a
    // longer one, or one with a fraction or exponent, as a floating-point number.
    bool number() {
        const bool negative = *at_ == '-';
        if (negative) {
            ++at_;
        }
        const char* const digits = at_;
        std::uint64_t value = 0;
        while (at_ != end_ && *at_ >= '0' && *at_ <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(*at_ - '0');
            ++at_;
        }
        const std::size_t count = static_cast<std::size_t>(at_ - digits);
        // No digits, a leading zero, or more digits than surely fit.
        if (count == 0 || (count > 1 && *digits == '0') || count > (negative ? 18U : 19U)) {
            return false;
        }
        if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E')) {
            return false;
        }
        return negative ? tape_.add_signed() : tape_.add_unsigned(value);
    }

    // A text's bytes, escapes undone: a view of the line where it has none.
    bool string(std::string_view& text) {
        ++at_;
        const char* const start = at_;
        while (at_ != end_ && kPlainTextBytes[static_cast<unsigned char>(*at_)]) {
            ++at_;
        }
        if (at_ != end_ && *at_ == '"') {
            text = std::string_view(start, static_cast<std::size_t>(at_ - start));
            ++at_;
            return true;
        }
        scratch_.assign(start, at_);
        while (at_ != end_) {
            const auto byte = static_cast<unsigned char>(*at_);
            if (kPlainTextBytes[byte]) {
                scratch_ += *at_++;
            } else if (byte == '"') {
                ++at_;
                text = scratch_;
                return true;
            } else if (byte == '\\') {
                if (!escape()) {
                    return false;
                }
            } else if (byte >= 0x80) {
                if (!utf8_sequence()) {
                    return false;
                }
            } else {
                return false;  // a control character
            }
        }
        return false;
    }

    bool escape() {
        ++at_;
        if (at_ == end_) {
            return false;
        }
        const char c = *at_++;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                scratch_ += c;
                return true;
            case 'b':
                scratch_ += '\b';
                return true;
            case 'f':
                scratch_ += '\f';
                return true;
            case 'n':
                scratch_ += '\n';
                return true;
            case 'r':
                scratch_ += '\r';
                return true;
            case 't':
                scratch_ += '\t';
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        std::uint32_t code_point = 0;
        if (!hex4(code_point) || (code_point >= 0xDC00 && code_point <= 0xDFFF)) {
            return false;
        }
        if (code_point >= 0xD800 && code_point <= 0xDBFF) {
            std::uint32_t low = 0;
            if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') {
                return false;
            }
            at_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(scratch_, static_cast<char32_t>(code_point));
        return true;
    }

    bool hex4(std::uint32_t& value) {
        if (end_ - at_ < 4) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            const char c = *at_++;
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    // One character of UTF-8 as RFC 3629 has it: shortest form, no surrogates, up to U+10FFFF.
    bool utf8_sequence() {
        const auto lead = static_cast<unsigned char>(at_[0]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end_ - at_) < length) {
            return false;
        }
        const auto second = static_cast<unsigned char>(at_[1]);
        if (second < low || second > high) {
            return false;
        }
        for (std::size_t i = 2; i < length; ++i) {
            if ((static_cast<unsigned char>(at_[i]) & 0xC0) != 0x80) {
                return false;
            }
        }
        scratch_.append(at_, length);
        at_ += length;
        return true;
    }

    const char* at_;
    const char* const end_;
    JsonTape& tape_;
    // A text with escapes or characters past ASCII, as it is undone.
    std::string scratch_;
};

}  // namespace

bool parse_json_line_quickly(std::string_view line, JsonTape& tape) {
    tape.clear();
    return QuickLine(line, tape).parse();
}

bool parse_json_line_by_nlohmann(std::string_view line, JsonTape& tape, std::string& problem) {
    tape.clear();
    TapeEvents events(tape);
    if (Json::sax_parse(line.begin(), line.end(), &events, Json::input_format_t::json,
                        /*strict=*/true, /*ignore_comments=*/false)) {
        return true;
    }
    problem = events.problem();
    return false;
}

bool parse_json_line(std::string_view line, JsonTape& tape, std::string& problem) {
    return parse_json_line_quickly(line, tape) || parse_json_line_by_nlohmann(line, tape, problem);
}

}  // namespace hmr
