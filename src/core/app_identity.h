#pragma once

namespace hmr {

inline constexpr const char* APP_NAME = "Ternwick Harrowmere";
inline constexpr const char* APP_VERSION = "v1.0.0";

}  // namespace hmr
