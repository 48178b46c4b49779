// The made-up machine that most tests start from.
#pragma once

#include "core/map_system_queries.h"

namespace hmr::testing {

using FakeSystemQueries = MapSystemQueries;

// A Windows 10 Pro 22H2 machine, the most common starting point of a test.
inline FakeSystemQueries windows10_pro_22h2() {
    return FakeSystemQueries({{"ProductName", "Windows 10 Pro"},
                              {"EditionID", "Professional"},
                              {"DisplayVersion", "22H2"},
                              {"CurrentBuildNumber", "19045"},
                              {"UBR", "4317"},
                              {"CurrentVersion", "6.3"}});
}

}  // namespace hmr::testing
