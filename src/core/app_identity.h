// The program's name, version and support address as the user sees them, from the configured
// build facts.
#pragma once

#include "core/build_facts.h"

namespace hmr {

inline constexpr const char* APP_NAME = HMR_PRODUCT_NAME;
inline constexpr const char* APP_VERSION = "v" HMR_VERSION_TEXT;
// Set at configure time and may hold any characters: every use escapes it for its context.
inline constexpr const char* APP_CONTACT_EMAIL = HMR_CONTACT_EMAIL;

}  // namespace hmr
