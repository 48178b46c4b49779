#include "regfile/reg_text_encoding.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "platform/registry_value.h"
#include "regfile/reg_file_error.h"

namespace hmr {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// 0x80-0x9F of Windows-1252; the five bytes it leaves undefined map to the C1 control of the
// same value, as Windows' own conversion does. 0xA0-0xFF equal their Latin-1 code points.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t windows1252(std::uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return kWindows1252High[byte - 0x80];
    }
    return byte;
}

bool is_continuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// One code point of strict UTF-8 at `pos` (no overlong forms, no surrogates, nothing above
// U+10FFFF); advances `pos` past it. Nothing, and `pos` unchanged, for a malformed sequence.
std::optional<char32_t> next_utf8(std::span<const std::uint8_t> bytes, std::size_t& pos) {
    const std::uint8_t lead = bytes[pos];
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        min = 0x10000;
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
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += length;
    return cp;
}

bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (!next_utf8(bytes, pos)) {
            return false;
        }
    }
    return true;
}

void append_utf16le(std::vector<std::uint8_t>& out, char32_t cp) {
    auto unit = [&out](char32_t u) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFF));
    };
    if (cp < 0x10000) {
        unit(cp);
    } else {
        cp -= 0x10000;
        unit(0xD800 + (cp >> 10));
        unit(0xDC00 + (cp & 0x3FF));
    }
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::size_t line_at(std::span<const std::uint8_t> bytes, std::size_t index) {
    return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + index, '\n'));
}

bool is_high_surrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// One pass from the bytes to UTF-8, without a copy of the file as UTF-16 units in between:
// a large export is held only twice while it is read.
RegFileText decode_utf16le(std::span<const std::uint8_t> bytes) {
    const std::size_t units = bytes.size() / 2;
    auto unit = [bytes](std::size_t i) {
        return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    };
    std::string text;
    text.reserve(units);  // exports are mostly ASCII: about one byte per unit
    std::size_t line = 1;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        if (u == u'\n') {
            ++line;
        } else if (u == 0) {
            throw RegFileError({}, line, "invalid text: NUL character");
        }
        if (is_high_surrogate(u) && i + 1 < units && is_low_surrogate(unit(i + 1))) {
            append_utf8(text, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                  (static_cast<char32_t>(unit(i + 1)) - 0xDC00));
            ++i;
        } else if (is_high_surrogate(u) || is_low_surrogate(u)) {
            throw RegFileError({}, line, "invalid UTF-16: unpaired surrogate");
        } else {
            append_utf8(text, u);
        }
    }
    if (bytes.size() % 2 != 0) {
        throw RegFileError({}, line, "invalid UTF-16: the file ends in the middle of a character");
    }
    return {std::move(text), RegTextEncoding::kUtf16Le};
}

RegFileText decode_8bit(std::span<const std::uint8_t> bytes) {
    if (const auto nul = std::find(bytes.begin(), bytes.end(), 0); nul != bytes.end()) {
        throw RegFileError({}, line_at(bytes, static_cast<std::size_t>(nul - bytes.begin())),
                           "invalid text: NUL character");
    }
    if (is_valid_utf8(bytes)) {
        return {std::string(bytes.begin(), bytes.end()), RegTextEncoding::kUtf8};
    }
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const std::uint8_t byte : bytes) {
        append_utf8(text, windows1252(byte));
    }
    return {std::move(text), RegTextEncoding::kWindows1252};
}

bool starts_with(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

RegFileText decode_reg_file_text(std::span<const std::uint8_t> bytes) {
    if (starts_with(bytes, {0xFF, 0xFE})) {
        return decode_utf16le(bytes.subspan(2));
    }
    if (starts_with(bytes, {0xFE, 0xFF})) {
        throw RegFileError({}, 1,
                           "the file is UTF-16 big-endian; save it as Unicode (UTF-16LE) or ANSI");
    }
    if (starts_with(bytes, {0xEF, 0xBB, 0xBF})) {
        return decode_8bit(bytes.subspan(3));
    }
    return decode_8bit(bytes);
}

std::vector<std::uint8_t> utf8_to_utf16le(std::string_view utf8) {
    const auto bytes = as_bytes(utf8);
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size() * 2);
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (const auto cp = next_utf8(bytes, pos)) {
            append_utf16le(out, *cp);
        } else {
            append_utf16le(out, kReplacement);
            ++pos;
        }
    }
    return out;
}

std::vector<std::uint8_t> ansi_to_utf16le(std::span<const std::uint8_t> bytes) {
    if (is_valid_utf8(bytes)) {
        return utf8_to_utf16le(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        append_utf16le(out, windows1252(byte));
    }
    return out;
}

}  // namespace hmr
