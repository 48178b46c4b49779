// UTF-8 to and from the UTF-16 "wide" text of the Windows API (file names, the command line,
// the console, registry names). Windows only: elsewhere the system's text is UTF-8 already.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

namespace hmr {

// Invalid UTF-8 becomes U+FFFD, as the system converts it.
std::wstring utf8_to_wide(std::string_view utf8);

// Unpaired surrogates become U+FFFD, as the system converts them.
std::string wide_to_utf8(std::wstring_view wide);

}  // namespace hmr

#endif
