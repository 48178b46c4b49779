// The Unicode rules that every reader of outside text shares: UTF-16 surrogate pairs, the
// replacement character for what cannot be decoded, and UTF-8 encoding. Registry values, .reg
// files and folder names all go through these, so that they cannot disagree about a broken
// character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hmr {

// Stands in for every code unit or byte that does not decode to a character.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool is_high_surrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool is_low_surrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// True for either half of a pair: never a character of its own.
constexpr bool is_surrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The code point that a high and a low surrogate stand for together.
constexpr char32_t combine_surrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The high and low surrogate of a code point above U+FFFF.
constexpr char16_t high_surrogate_of(char32_t code_point) {
    return static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
}

constexpr char16_t low_surrogate_of(char32_t code_point) {
    return static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
}

// One code point of strict UTF-8 at bytes[pos] (no overlong form, no surrogate, nothing above
// U+10FFFF, not cut short); advances `pos` past it. Nothing, and `pos` unchanged, for a
// malformed sequence. `pos` must be inside `bytes`.
std::optional<char32_t> next_utf8(std::span<const std::uint8_t> bytes, std::size_t& pos);
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos);

// How many bytes of `text` end on a whole UTF-8 sequence: all of them, less a lead byte and the
// continuation bytes after it at the very end whose sequence is cut short. Bytes that are not
// UTF-8 are counted as they stand; only a sequence still to be finished is held back.
std::size_t whole_utf8_prefix(std::string_view text);

// Appends one Unicode code point to `out` as UTF-8.
void append_utf8(std::string& out, char32_t code_point);

// UTF-16 code units to UTF-8; unpaired surrogates become U+FFFD. Stops at the first NUL.
std::string utf16_to_utf8(std::span<const char16_t> units);

// True when a high surrogate is not followed by a low one, or a low one stands alone: such
// text has no exact UTF-8 form.
bool has_unpaired_surrogate(std::span<const char16_t> units);

}  // namespace hmr
