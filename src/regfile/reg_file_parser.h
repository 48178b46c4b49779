// Reads the text of a .reg file as Regedit and `reg export` write it:
//   "Windows Registry Editor Version 5.00" (UTF-16LE) or "REGEDIT4" (ANSI or UTF-8) on line 1;
//   [KEY] and [-KEY] lines; "Name"=... and @=... value lines with "text", dword:, hex:,
//   hex(N): data (hex data continued over lines that end in '\') or '-' to delete the value;
//   ; comments and blank lines; CRLF or LF line ends.
// The file is applied to an empty registry: a deleted key or value is simply absent, and a
// value set twice keeps the later data. Nothing is written anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "regfile/reg_file.h"

namespace hmr {

// The largest file read, 64 MiB. An export of the CurrentVersion key with all its subkeys is a
// few MiB; the bound keeps the memory for reading any file below a few hundred MiB.
inline constexpr std::size_t kMaxRegFileBytes = std::size_t{64} * 1024 * 1024;

// How the lines are checked. kFast measures the runs of "hh," and of text between quotes many
// units at a time and goes past whole lines that are certainly valid (hex data continued as
// exports wrap it, "Name"="text" lines), leaving every other line to the exact rules; kExact
// applies the exact rules to every unit and line. Both give the same
// file, or the same error on the same line (the tests and the fuzzer hold them to it): kExact
// is the reference, kFast what the program uses.
enum class RegLineCheck { kFast, kExact };

// Throws RegFileError (without a file name; the caller knows it) naming the line and what is
// wrong when the bytes are not a registry file this reader understands. The file keeps the
// bytes: its values are read from them.
RegFile parse_reg_file(std::vector<std::uint8_t> bytes,
                       RegLineCheck line_check = RegLineCheck::kFast);

// The same for bytes read into a buffer (read_file_bytes), which the file keeps.
RegFile parse_reg_file(FileBuffer bytes, RegLineCheck line_check = RegLineCheck::kFast);

// The same for bytes that stay with the caller: they are copied.
RegFile parse_reg_file(std::span<const std::uint8_t> bytes,
                       RegLineCheck line_check = RegLineCheck::kFast);

}  // namespace hmr
