// Command-line arguments and console output in UTF-8 on every platform. On Windows the narrow
// argv is in the ANSI code page and a console wants UTF-16, so both go through the wide API.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace hmr {

// The arguments after the program name, as UTF-8, of a program whose main() receives narrow
// ones. On Windows those are in the ANSI code page, so they are read again from the process's
// wide command line: that takes shell32, which brings user32 and gdi32 into the process (about
// 70 ms under Wine), so a console program starts from wmain() and uses the overload below.
std::vector<std::string> utf8_arguments(int argc, char** argv);

#ifdef _WIN32
// The arguments after the program name, as UTF-8, from the UTF-16 ones that wmain() receives.
std::vector<std::string> utf8_arguments(int argc, wchar_t** argv);
#endif

// Writes UTF-8 text to `stream` and flushes it; a Windows console receives it as UTF-16 so
// that non-ASCII text shows correctly without touching the console's code page. False when not
// all of it could be written (a full disk, a closed descriptor), with errno saying why.
[[nodiscard]] bool write_console(std::FILE* stream, std::string_view text);

}  // namespace hmr
