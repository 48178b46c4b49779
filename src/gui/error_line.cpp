#include "gui/error_line.h"

#include <cstdio>
#include <string>

#include "text/escaped_text.h"

namespace hmr {

void write_error_line(std::string_view utf8_message) {
    const std::string line = "harrowmere: " + escape_control_characters(utf8_message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace hmr
