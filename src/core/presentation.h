// How record fields read when shown to a person: the placeholders for empty fields and the
// architecture label. Shared by the window, its clipboard summary and the console output.
#pragma once

#include <cstddef>
#include <string>

#include "core/version_detector.h"

namespace hmr {

// "AMD64 (x64)" for names of x86-64 (AMD64, x86_64, x64, EM64T, Intel64 in any letter case);
// any other name unchanged; "Unknown" when empty.
std::string architecture_label(const std::string& architecture);

// The display version, or "(not available)".
std::string version_label(const InstallationInfo& info);

// The OS build text, or the build number when the text is empty.
std::string os_build_label(const InstallationInfo& info);

// The text, or an em dash when it is empty.
std::string detail_or_dash(const std::string& text);

// "1 option", "2 options", ...
std::string option_count_label(std::size_t count);

// The most characters of registry-derived text that a label, tooltip or plain-text report
// shows. Text layout costs grow steeply with the length of an unbroken word, and a hostile
// export can hold one value of millions of characters.
inline constexpr std::size_t kMaxShownCharacters = 256;

// `text` (UTF-8) cut to its first `max_characters` code points with "…" appended when it is
// longer; shorter text unchanged. Never splits a UTF-8 sequence.
std::string bounded_label(const std::string& text, std::size_t max_characters = kMaxShownCharacters);

}  // namespace hmr
