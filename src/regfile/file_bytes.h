// Reading a whole file whose name arrives as UTF-8 (from the command line or the window),
// with a bound on its size that holds even when the system cannot tell the size beforehand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_buffer.h"

namespace hmr {

// The bytes of the file at `utf8_path` (non-ASCII names work on Windows too). Throws
// RegFileError naming the file when it cannot be opened or read, or when it holds more than
// `max_bytes`; a file larger than that is refused before any of it is read.
FileBuffer read_file_bytes(const std::string& utf8_path, std::size_t max_bytes);

}  // namespace hmr
