#include "regfile/reg_text_runs.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define HMR_TEXT_RUNS_SSE2 1
#endif

namespace hmr {

namespace {

bool is_ascii_hex_digit(char32_t c) {
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// Whether unit `c` fits the pattern at `place` (0, 1 or 2 of its three).
bool fits(char32_t c, std::size_t place) {
    return place == 2 ? c == ',' : is_ascii_hex_digit(c);
}

#ifdef HMR_TEXT_RUNS_SSE2

// The places of a block of 16 units in the pattern, by where the block starts in it (the
// block's first unit is place `phase`): bit i set where unit i must be a comma.
constexpr std::uint32_t comma_places(std::size_t phase) {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        if ((phase + i) % 3 == 2) {
            mask |= std::uint32_t{1} << i;
        }
    }
    return mask;
}

constexpr std::uint32_t kCommaPlaces[3] = {comma_places(0), comma_places(1), comma_places(2)};
constexpr std::uint32_t kAllSixteen = 0xFFFF;

// 16 units as 16 bytes: an 8-bit text's own; of UTF-16 each unit narrowed with unsigned
// saturation, which keeps 0x00-0xFF and turns every other unit into 0x00 or 0xFF, neither of
// them a hex digit or a comma.
__m128i sixteen_units(const std::uint8_t* at, bool utf16) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    if (!utf16) {
        return first;
    }
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
    return _mm_packus_epi16(first, second);
}

// Bit i set where byte i lies in [low, low + span], compared without sign.
std::uint32_t in_range(__m128i bytes, char low, char span) {
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(low));
    const __m128i inside = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(span)), offset);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(inside));
}

// Bit i set where unit i fits its place, for a block whose first unit is place `phase`.
std::uint32_t fitting_units(__m128i bytes, std::size_t phase) {
    const std::uint32_t digits =
        in_range(bytes, '0', 9) | in_range(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 5);
    const std::uint32_t commas =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))));
    const std::uint32_t comma_places = kCommaPlaces[phase];
    return (digits & ~comma_places & kAllSixteen) | (commas & comma_places);
}

// Bit 2i (and 2i + 1) set where unit i of 8 UTF-16 units, or bit i of 16 bytes, is '"' or '\\'.
std::uint32_t quotes_or_backslashes(const std::uint8_t* at, bool utf16) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i found = utf16 ? _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('"')),
                                               _mm_cmpeq_epi16(units, _mm_set1_epi16('\\')))
                                : _mm_or_si128(_mm_cmpeq_epi8(units, _mm_set1_epi8('"')),
                                               _mm_cmpeq_epi8(units, _mm_set1_epi8('\\')));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(found));
}

#endif

bool matches(char32_t unit, char byte) {
    return unit < 0x80 && unit == static_cast<unsigned char>(byte);
}

bool ends_plain_text(char32_t c) {
    return c == '"' || c == '\\';
}

}  // namespace

std::size_t plain_text_length_by_unit(const RegText& text, std::size_t from, std::size_t limit) {
    std::size_t length = 0;
    while (from + length < limit && !ends_plain_text(text.unit(from + length))) {
        ++length;
    }
    return length;
}

std::size_t plain_text_length(const RegText& text, std::size_t from, std::size_t limit) {
    std::size_t length = 0;
#ifdef HMR_TEXT_RUNS_SSE2
    const bool utf16 = text.encoding() == RegTextEncoding::kUtf16Le;
    const std::size_t unit_bytes = utf16 ? 2 : 1;
    const std::size_t per_block = utf16 ? 8 : 16;
    const std::uint8_t* units = text.body().data() + unit_bytes * from;
    while (from + length + per_block <= limit) {
        const std::uint32_t found = quotes_or_backslashes(units + unit_bytes * length, utf16);
        if (found != 0) {
            return length + static_cast<std::size_t>(std::countr_zero(found)) / unit_bytes;
        }
        length += per_block;
    }
#endif
    while (from + length < limit && !ends_plain_text(text.unit(from + length))) {
        ++length;
    }
    return length;
}

std::size_t ascii_match_length_by_unit(const RegText& text, std::size_t from, std::size_t limit,
                                       std::string_view bytes) {
    std::size_t length = 0;
    while (from + length < limit && length < bytes.size() &&
           matches(text.unit(from + length), bytes[length])) {
        ++length;
    }
    return length;
}

std::size_t ascii_match_length(const RegText& text, std::size_t from, std::size_t limit,
                               std::string_view bytes) {
    std::size_t length = 0;
#ifdef HMR_TEXT_RUNS_SSE2
    const bool utf16 = text.encoding() == RegTextEncoding::kUtf16Le;
    const std::size_t unit_bytes = utf16 ? 2 : 1;
    const std::uint8_t* units = text.body().data() + unit_bytes * from;
    // A block of 16 is taken when each unit is the byte it stands against, exactly, and no
    // byte is beyond ASCII: those (a UTF-8 sequence's bytes) are left to the loop below.
    while (from + length + 16 <= limit && length + 16 <= bytes.size()) {
        const __m128i expected =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + length));
        if (_mm_movemask_epi8(expected) != 0) {
            break;
        }
        const std::uint8_t* at = units + unit_bytes * length;
        __m128i equal;
        if (utf16) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
            equal = _mm_packs_epi16(_mm_cmpeq_epi16(first, _mm_unpacklo_epi8(expected, zero)),
                                    _mm_cmpeq_epi16(second, _mm_unpackhi_epi8(expected, zero)));
        } else {
            equal = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), expected);
        }
        if (_mm_movemask_epi8(equal) != 0xFFFF) {
            break;
        }
        length += 16;
    }
#endif
    while (from + length < limit && length < bytes.size() &&
           matches(text.unit(from + length), bytes[length])) {
        ++length;
    }
    return length;
}

std::size_t hex_pattern_length_by_unit(const RegText& text, std::size_t from, std::size_t limit) {
    std::size_t length = 0;
    while (from + length < limit && fits(text.unit(from + length), length % 3)) {
        ++length;
    }
    return length;
}

std::size_t hex_pattern_length(const RegText& text, std::size_t from, std::size_t limit) {
    std::size_t length = 0;
#ifdef HMR_TEXT_RUNS_SSE2
    const bool utf16 = text.encoding() == RegTextEncoding::kUtf16Le;
    const std::uint8_t* units = text.body().data() + (utf16 ? 2 * from : from);
    const std::size_t unit_bytes = utf16 ? 2 : 1;
    std::size_t phase = 0;
    // Whole blocks of 16 units while the text has them; the rest one by one below.
    while (from + length + 16 <= limit) {
        const std::uint32_t fitting =
            fitting_units(sixteen_units(units + unit_bytes * length, utf16), phase);
        if (fitting != kAllSixteen) {
            return length + static_cast<std::size_t>(std::countr_one(fitting));
        }
        length += 16;
        phase = (phase + 16) % 3;
    }
#endif
    while (from + length < limit && fits(text.unit(from + length), length % 3)) {
        ++length;
    }
    return length;
}

}  // namespace hmr
