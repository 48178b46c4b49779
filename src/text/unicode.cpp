#include "text/unicode.h"

namespace hmr {

namespace {

bool is_continuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::optional<char32_t> next_utf8(std::span<const std::uint8_t> bytes, std::size_t& pos) {
    const std::uint8_t lead = bytes[pos];
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (bytes.size() - pos < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!is_continuation(bytes[pos + i])) {
            return std::nullopt;
        }
        cp = (cp << 6) | (bytes[pos + i] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || is_surrogate(cp)) {
        return std::nullopt;
    }
    pos += length;
    return cp;
}

std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos) {
    return next_utf8(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                     pos);
}

std::size_t whole_utf8_prefix(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t continuations = 0;
    while (continuations < 3 && continuations < text.size() &&
           (byte(text.size() - 1 - continuations) & 0xC0) == 0x80) {
        ++continuations;
    }
    if (continuations == text.size()) {
        return text.size();
    }
    const std::size_t lead_at = text.size() - 1 - continuations;
    const unsigned char lead = byte(lead_at);
    const std::size_t length = (lead & 0xE0) == 0xC0   ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 1;
    return continuations + 1 < length ? lead_at : text.size();
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string utf16_to_utf8(std::span<const char16_t> units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u == 0) {
            break;
        }
        if (is_high_surrogate(u) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            append_utf8(out, combine_surrogates(u, units[i + 1]));
            ++i;
        } else if (is_surrogate(u)) {
            append_utf8(out, kReplacementCharacter);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

bool has_unpaired_surrogate(std::span<const char16_t> units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (is_high_surrogate(units[i]) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            ++i;
        } else if (is_surrogate(units[i])) {
            return true;
        }
    }
    return false;
}

}  // namespace hmr
