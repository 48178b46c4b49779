// The window program's one-line messages on standard error, for whoever reads it (a script, a
// log, a terminal). The message may carry outside text (a file name, Qt's own words about the
// environment), so it is escaped: the line stays one line and cannot drive a terminal.
#pragma once

#include <string_view>

namespace hmr {

// Writes "harrowmere: ", `utf8_message` with its control characters escaped, and a line end to
// standard error. Plain UTF-8 bytes: a Windows window program usually has no console.
void write_error_line(std::string_view utf8_message);

}  // namespace hmr
