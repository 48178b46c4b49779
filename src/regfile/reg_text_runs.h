// The runs that make up nearly all of an export's units, which the parser measures many units at
// a time (SSE2 on x86-64, which every 64-bit Windows PC has; a portable loop elsewhere) instead
// of unit by unit:
//   - binary data spelled "hh,hh,hh,...", two hex digits and a comma over and over, wrapped over
//     lines that end in '\': a real export of the CurrentVersion key holds megabytes of it in
//     keys the program never reads;
//   - the text between quotes of names and strings, up to the closing quote or an escape;
//   - a key's path where it spells the path asked about byte for byte.
#pragma once

#include <cstddef>
#include <string_view>

#include "regfile/reg_text_encoding.h"

namespace hmr {

// The length of the longest stretch of units from `from`, and before `limit`, that follows the
// pattern "hh,hh,..." from its start: units 0 and 1 of every three are ASCII hex digits (either
// letter case) and unit 2 is a comma. A unit that is not ASCII never fits: in UTF-16 its high
// byte must be 0, in 8-bit text its byte must be below 0x80.
std::size_t hex_pattern_length(const RegText& text, std::size_t from, std::size_t limit);

// The same, one unit at a time and without vector instructions: the reference that the fast
// form is held to, and the form used where there is no SSE2.
std::size_t hex_pattern_length_by_unit(const RegText& text, std::size_t from, std::size_t limit);

// The number of units from `from`, and before `limit`, before the first '"' or '\\' (a unit of
// that value: in UTF-16 its high byte is 0); `limit` - `from` when there is none.
std::size_t plain_text_length(const RegText& text, std::size_t from, std::size_t limit);

// The same one unit at a time: the reference.
std::size_t plain_text_length_by_unit(const RegText& text, std::size_t from, std::size_t limit);

// The number of units from `from`, and before `limit`, that are ASCII and equal the bytes of
// `bytes` in order, as far as `bytes` goes.
std::size_t ascii_match_length(const RegText& text, std::size_t from, std::size_t limit,
                               std::string_view bytes);

// The same one unit at a time: the reference.
std::size_t ascii_match_length_by_unit(const RegText& text, std::size_t from, std::size_t limit,
                                       std::string_view bytes);

}  // namespace hmr
