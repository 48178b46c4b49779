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
// The buffer is this thread's spare (recycle_file_bytes) when that is large enough.
FileBuffer read_file_bytes(const std::string& utf8_path, std::size_t max_bytes);

// Keeps the buffer of a file that is done with as this thread's spare, for its next read: a
// worker reading a fleet's exports one after another then fills memory it has touched before,
// instead of having fresh pages zeroed and mapped for each file (and unmapped after it, which
// stops every thread of the process). One spare a thread, the largest given, up to
// kMostSpareBytes: the workers' memory stays what their files in flight take.
void recycle_file_bytes(FileBuffer bytes);

inline constexpr std::size_t kMostSpareBytes = std::size_t{32} * 1024 * 1024;

}  // namespace hmr
