// The text encodings a .reg file arrives in, and the UTF-16LE form the registry stores
// strings in. Regedit and `reg export` write UTF-16LE with a byte-order mark; REGEDIT4 files
// (and hand-made ones) are 8-bit text in the ANSI code page or UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hmr {

enum class RegTextEncoding {
    kUtf16Le,
    kUtf8,
    kWindows1252,
};

struct RegFileText {
    std::string utf8;  // the whole text, without byte-order mark
    RegTextEncoding encoding = RegTextEncoding::kUtf8;
};

// UTF-16LE when the bytes begin with its byte-order mark. Otherwise 8-bit text, read as UTF-8
// when all of it is valid UTF-8 (a UTF-8 byte-order mark is skipped) and else as Windows-1252,
// the ANSI code page of Western installations: one rule for the whole file, so that one line
// cannot be read in another encoding than the next. Throws RegFileError (naming the line) for
// invalid UTF-16, a UTF-16 big-endian file, or a NUL character, none of which an export holds.
RegFileText decode_reg_file_text(std::span<const std::uint8_t> bytes);

// UTF-8 text to the UTF-16LE bytes the registry stores (no terminator added). Malformed
// sequences become U+FFFD.
std::vector<std::uint8_t> utf8_to_utf16le(std::string_view utf8);

// 8-bit string data as REGEDIT4 files hold it (hex(1), hex(2), hex(7)) to UTF-16LE, by the same
// rule as the file's text: UTF-8 when valid, else Windows-1252. NUL bytes stay NUL characters,
// so multi-strings keep their separators.
std::vector<std::uint8_t> ansi_to_utf16le(std::span<const std::uint8_t> bytes);

}  // namespace hmr
