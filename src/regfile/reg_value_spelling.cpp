#include "regfile/reg_value_spelling.h"

#include <algorithm>
#include <span>

#include "platform/registry_value.h"
#include "regfile/reg_text_runs.h"
#include "text/ascii.h"
#include "text/unicode.h"

namespace hmr {

namespace {

// The code points of a stretch of text, each escaping '\' left out where `escaped`.
class CodePoints {
public:
    CodePoints(const RegText& text, std::size_t begin, std::size_t end, bool escaped)
        : text_(text), pos_(begin), end_(end), escaped_(escaped) {}

    bool next(char32_t& code_point) {
        if (pos_ >= end_) {
            return false;
        }
        if (escaped_ && text_.unit(pos_) == '\\') {
            ++pos_;
        }
        code_point = text_.next_code_point(pos_);
        return true;
    }

private:
    const RegText& text_;
    std::size_t pos_;
    std::size_t end_;
    bool escaped_;
};

CodePoints name_of(const RegText& text, const RegValueEntry& entry) {
    return {text, entry.name_begin, entry.name_end, true};
}

// Code point order equals the byte order of UTF-8, so this orders as RegistryNameLess does.
int compare(CodePoints a, CodePoints b) {
    for (;;) {
        char32_t x = 0;
        char32_t y = 0;
        const bool more_a = a.next(x);
        const bool more_b = b.next(y);
        if (!more_a || !more_b) {
            return more_a ? 1 : more_b ? -1 : 0;
        }
        x = ascii_lower(x);
        y = ascii_lower(y);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
}

// Hands each byte to `emit` until it returns false.
template <typename Emit>
void for_each_hex_byte_while(const RegText& text, const RegValueEntry& entry, Emit emit) {
    // The parser let through nothing but pairs of hex digits, separators, blanks, line ends and
    // byte-order marks, none of which is a hex digit: the digits pair up in order.
    std::optional<unsigned> high;
    for (std::size_t i = entry.data_begin; i < entry.data_end; ++i) {
        const auto digit = hex_digit(text.unit(i));
        if (!digit) {
            continue;
        }
        if (high) {
            if (!emit(static_cast<std::uint8_t>((*high << 4) | *digit))) {
                return;
            }
            high.reset();
        } else {
            high = digit;
        }
    }
}

template <typename Emit>
void for_each_hex_byte(const RegText& text, const RegValueEntry& entry, Emit emit) {
    for_each_hex_byte_while(text, entry, [&emit](std::uint8_t byte) {
        emit(byte);
        return true;
    });
}

// The first `max_bytes` bytes that the hex digits spell.
std::vector<std::uint8_t> hex_bytes_head(const RegText& text, const RegValueEntry& entry,
                                         std::size_t max_bytes) {
    std::vector<std::uint8_t> bytes;
    for_each_hex_byte_while(text, entry, [&bytes, max_bytes](std::uint8_t byte) {
        if (bytes.size() == max_bytes) {
            return false;
        }
        bytes.push_back(byte);
        return true;
    });
    return bytes;
}

std::size_t hex_byte_count(const RegText& text, const RegValueEntry& entry) {
    std::size_t count = 0;
    for_each_hex_byte(text, entry, [&count](std::uint8_t) { ++count; });
    return count;
}

std::vector<std::uint8_t> hex_bytes(const RegText& text, const RegValueEntry& entry,
                                    std::size_t count) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(count);
    for_each_hex_byte(text, entry, [&bytes](std::uint8_t byte) { bytes.push_back(byte); });
    return bytes;
}

// Text between quotes in a UTF-16LE file without an escape, as nearly all is: the registry's
// bytes are the file's own, and its surrogate pairs were checked when the file was read.
bool is_plain_utf16(const RegText& text, const RegValueEntry& entry) {
    return text.encoding() == RegTextEncoding::kUtf16Le &&
           plain_text_length(text, entry.data_begin, entry.data_end) ==
               entry.data_end - entry.data_begin;
}

// The first `units` units of such text, and a NUL after them where `with_nul`.
std::vector<std::uint8_t> utf16_units(const RegText& text, const RegValueEntry& entry,
                                      std::size_t units, bool with_nul) {
    const std::uint8_t* first = text.body().data() + 2 * entry.data_begin;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * units + 2);
    bytes.insert(bytes.end(), first, first + 2 * units);
    if (with_nul) {
        bytes.insert(bytes.end(), {0, 0});
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> quoted_text_data(const RegText& text,
                                                          const RegValueEntry& entry,
                                                          std::size_t max_bytes) {
    if (is_plain_utf16(text, entry)) {
        const std::size_t units = entry.data_end - entry.data_begin;
        if (units + 1 > max_bytes / 2) {
            return std::nullopt;
        }
        return utf16_units(text, entry, units, true);
    }
    CodePoints counting(text, entry.data_begin, entry.data_end, true);
    std::size_t units = 1;  // the NUL
    for (char32_t cp = 0; counting.next(cp);) {
        units += utf16_length(cp);
    }
    if (units > max_bytes / 2) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * units);
    CodePoints code_points(text, entry.data_begin, entry.data_end, true);
    for (char32_t cp = 0; code_points.next(cp);) {
        append_utf16le(bytes, cp);
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

std::vector<std::uint8_t> dword_data(const RegText& text, const RegValueEntry& entry) {
    std::uint32_t number = 0;
    for (std::size_t i = entry.data_begin; i < entry.data_end; ++i) {
        number = (number << 4) | hex_digit(text.unit(i)).value_or(0);
    }
    std::vector<std::uint8_t> bytes(4);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(number >> (8 * i));
    }
    return bytes;
}

std::vector<std::uint8_t> quoted_text_head(const RegText& text, const RegValueEntry& entry,
                                           std::size_t max_bytes) {
    if (is_plain_utf16(text, entry)) {
        // As the loop below: every unit with its NUL when all fit, else as many as fit beside a
        // NUL's room, a surrogate pair never split, and no NUL.
        const std::size_t units = entry.data_end - entry.data_begin;
        if (2 * units + 2 <= max_bytes) {
            return utf16_units(text, entry, units, true);
        }
        std::size_t kept = max_bytes < 2 ? 0 : (max_bytes - 2) / 2;
        if (kept > 0 && is_high_surrogate(text.unit(entry.data_begin + kept - 1))) {
            --kept;
        }
        return utf16_units(text, entry, kept, false);
    }
    std::vector<std::uint8_t> bytes;
    CodePoints code_points(text, entry.data_begin, entry.data_end, true);
    // Room is kept for the NUL that ends the text.
    for (char32_t cp = 0; code_points.next(cp);) {
        if (bytes.size() + 2 * utf16_length(cp) + 2 > max_bytes) {
            return bytes;
        }
        append_utf16le(bytes, cp);
    }
    if (bytes.size() + 2 <= max_bytes) {
        bytes.insert(bytes.end(), {0, 0});
    }
    return bytes;
}

// Each 8-bit byte becomes at most one UTF-16 unit; a UTF-8 sequence is never split, so that a
// text in UTF-8 is still read as UTF-8.
std::vector<std::uint8_t> ansi_text_head(const RegText& text, const RegValueEntry& entry,
                                         std::size_t max_bytes) {
    std::vector<std::uint8_t> bytes = hex_bytes_head(text, entry, max_bytes / 2 + 1);
    if (bytes.size() > max_bytes / 2) {
        // A UTF-8 character has at most three continuation bytes; 8-bit text of another code
        // page may hold any number of such bytes in a row.
        std::size_t end = max_bytes / 2;
        for (int step = 0; step < 3 && end > 0 && (bytes[end] & 0xC0) == 0x80; ++step) {
            --end;
        }
        bytes.resize(end);
    }
    return ansi_to_utf16le(bytes);
}

}  // namespace

std::string value_name(const RegText& text, const RegValueEntry& entry) {
    std::string out;
    CodePoints code_points = name_of(text, entry);
    for (char32_t cp = 0; code_points.next(cp);) {
        append_utf8(out, cp);
    }
    return out;
}

namespace {

// The ASCII part of compare_value_names on the file's own units: the order when it tells, else
// nothing and where it stopped.
template <typename Unit>
std::optional<int> compare_ascii_names(Unit unit, std::size_t& i, std::size_t a_end, std::size_t& j,
                                       std::size_t b_end) {
    for (; i < a_end && j < b_end; ++i, ++j) {
        const char32_t x = unit(i);
        const char32_t y = unit(j);
        if (x >= 0x80 || y >= 0x80 || x == '\\' || y == '\\') {
            return std::nullopt;
        }
        if (x != y && ascii_lower(x) != ascii_lower(y)) {
            return ascii_lower(x) < ascii_lower(y) ? -1 : 1;
        }
    }
    return std::nullopt;
}

}  // namespace

int compare_value_names(const RegText& text, const RegValueEntry& a, const RegValueEntry& b) {
    // Most names are plain ASCII, compared unit by unit here; from the first escape or
    // non-ASCII unit on (each unit before was a whole character) code point by code point.
    std::size_t i = a.name_begin;
    std::size_t j = b.name_begin;
    const std::uint8_t* body = text.body().data();
    const std::optional<int> order =
        text.encoding() == RegTextEncoding::kUtf16Le
            ? compare_ascii_names(
                  [body](std::size_t pos) {
                      return static_cast<char32_t>(body[2 * pos] | (body[2 * pos + 1] << 8));
                  },
                  i, a.name_end, j, b.name_end)
            : compare_ascii_names([body](std::size_t pos) { return char32_t{body[pos]}; }, i,
                                  a.name_end, j, b.name_end);
    if (order) {
        return *order;
    }
    // Names that are the same so far and whose ends are plain: the shorter first.
    if ((i == a.name_end || j == b.name_end)) {
        return i == a.name_end ? (j == b.name_end ? 0 : -1) : 1;
    }
    return compare({text, i, a.name_end, true}, {text, j, b.name_end, true});
}

int compare_value_name(const RegText& text, const RegValueEntry& entry, std::string_view utf8) {
    // As compare_value_names: ASCII unit against ASCII byte up to the first escape or
    // character beyond ASCII, then code point by code point.
    std::size_t i = entry.name_begin;
    std::size_t j = 0;
    for (; i < entry.name_end && j < utf8.size(); ++i, ++j) {
        const char32_t x = text.unit(i);
        const char32_t y = static_cast<unsigned char>(utf8[j]);
        if (x >= 0x80 || y >= 0x80 || x == '\\') {
            break;
        }
        if (x != y && ascii_lower(x) != ascii_lower(y)) {
            return ascii_lower(x) < ascii_lower(y) ? -1 : 1;
        }
    }
    const RegText query(RegTextEncoding::kUtf8,
                        std::span(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()),
                        U'\n');
    return compare({text, i, entry.name_end, true}, CodePoints(query, j, query.size(), false));
}

std::optional<std::vector<std::uint8_t>> value_data(const RegText& text, const RegValueEntry& entry,
                                                    std::size_t max_bytes) {
    switch (entry.spelling) {
        case RegValueSpelling::kDeleted:
            break;
        case RegValueSpelling::kQuotedText:
            return quoted_text_data(text, entry, max_bytes);
        case RegValueSpelling::kDword:
            if (max_bytes < 4) {
                break;
            }
            return dword_data(text, entry);
        case RegValueSpelling::kHex: {
            const std::size_t count = hex_byte_count(text, entry);
            if (count > max_bytes) {
                break;
            }
            return hex_bytes(text, entry, count);
        }
        case RegValueSpelling::kHexAnsiText: {
            // Each byte becomes at least 2/3 of a byte of UTF-16 (three of UTF-8 make one
            // unit): a count beyond that bound is refused before anything is decoded.
            const std::size_t count = hex_byte_count(text, entry);
            if (count / 3 * 2 > max_bytes) {
                break;
            }
            std::vector<std::uint8_t> wide = ansi_to_utf16le(hex_bytes(text, entry, count));
            if (wide.size() > max_bytes) {
                break;
            }
            return wide;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> value_data_head(const RegText& text, const RegValueEntry& entry,
                                          std::size_t max_bytes) {
    switch (entry.spelling) {
        case RegValueSpelling::kDeleted:
            break;
        case RegValueSpelling::kQuotedText:
            return quoted_text_head(text, entry, max_bytes);
        case RegValueSpelling::kDword: {
            std::vector<std::uint8_t> bytes = dword_data(text, entry);
            bytes.resize(std::min(bytes.size(), max_bytes));
            return bytes;
        }
        case RegValueSpelling::kHex:
            return hex_bytes_head(text, entry, max_bytes);
        case RegValueSpelling::kHexAnsiText:
            return ansi_text_head(text, entry, max_bytes);
    }
    return {};
}

}  // namespace hmr
