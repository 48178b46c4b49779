// The window program's own option, read from the arguments that Qt leaves after taking its own
// (QCoreApplication::arguments(): Unicode on every platform, unlike the ANSI argv on Windows).
#pragma once

#include <QStringList>

#include "cli/registry_option.h"

namespace hmr {

// `arguments` begins with the program. Every argument other than --registry is Qt's business.
RegistryOption window_registry_option(const QStringList& arguments);

}  // namespace hmr
