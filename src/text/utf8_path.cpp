#include "text/utf8_path.h"

#include <string>

namespace hmr {

std::filesystem::path path_from_utf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace hmr
