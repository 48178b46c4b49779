#include "platform/escaped_text.h"

#include <cstddef>
#include <cstdint>

namespace hmr {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void append_byte_escape(std::string& out, std::uint8_t byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

void append_code_point_escape(std::string& out, char32_t code_point) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHexDigits[(code_point >> shift) & 0x0F];
    }
}

void append_c0_or_del(std::string& out, std::uint8_t byte) {
    switch (byte) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            append_byte_escape(out, byte);
    }
}

// Characters above U+007F that a terminal or a text layout acts on instead of showing.
bool acts_on_the_line(char32_t code_point) {
    return (code_point >= 0x80 && code_point <= 0x9F) ||      // C1 controls (CSI is U+009B)
           code_point == 0x2028 || code_point == 0x2029 ||    // line and paragraph separators
           (code_point >= 0x202A && code_point <= 0x202E) ||  // bidi embeddings and overrides
           (code_point >= 0x2066 && code_point <= 0x2069);    // bidi isolates
}

bool is_continuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point, or
// 0 when the first byte does not begin one (stray continuation, overlong form, surrogate,
// beyond U+10FFFF, cut short).
std::size_t decode_one(std::string_view text, char32_t& code_point) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (!is_continuation(byte)) {
            return 0;
        }
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    if (code_point < minimum || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

std::string escape_control_characters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<std::uint8_t>(text[0]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                append_c0_or_del(out, byte);
            } else {
                out += static_cast<char>(byte);
            }
            text.remove_prefix(1);
            continue;
        }
        char32_t code_point = 0;
        const std::size_t length = decode_one(text, code_point);
        if (length == 0) {
            append_byte_escape(out, byte);
            text.remove_prefix(1);
        } else if (acts_on_the_line(code_point)) {
            append_code_point_escape(out, code_point);
            text.remove_prefix(length);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

}  // namespace hmr
