// A file of records as this program writes them (NDJSON, one record per line, from
// --format ndjson or --output on each PC), read back a block at a time so that a file of a
// whole fleet's records is never held whole, its lines shared among a few workers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/pc_record.h"

namespace hmr {

// Calls `visit` with the record of each line of the file at `utf8_path`, in the file's order,
// judged as of `now` (see read_record_line); `visit` may take the record's contents. A line
// that is not a record, a file that cannot be opened or read, is not a regular file, or holds
// no record at all, is an error record whose source is the file and whose error names the file
// and the line ("fleet.ndjson: line 7: ..."). Blank lines are passed over; a UTF-8 byte-order
// mark before the first line and a CR before a line's LF are allowed, as Windows' tools write
// them.
//
// A file larger than a PC's own has its lines read by `jobs` workers, `visit` still called on
// this thread alone, in order; the lines in flight are bounded whatever the file's size.
//
// A file that, as opened, is larger than `read_at_most` bytes (or of a size the system does not
// tell) is not read: false, and `visit` is not called, so that a worker may leave a whole
// fleet's file to be read in its turn. True otherwise.
bool read_records_file(const std::string& utf8_path, std::int64_t now,
                       const std::function<void(PcRecord&)>& visit,
                       std::size_t read_at_most = SIZE_MAX, std::size_t jobs = 1);

}  // namespace hmr
