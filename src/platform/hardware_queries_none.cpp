// Off Windows the readiness checks are not made: the facts asked for exist only there.
#include "platform/native_queries.h"

namespace hmr {

const HardwareQueries& native_hardware_queries() {
    return unavailable_hardware_queries();
}

}  // namespace hmr
