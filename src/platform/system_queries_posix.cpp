// Off Windows there is no registry: every read yields nothing, the build falls back to "0" and
// the architecture is the machine name the kernel reports.
#include <sys/utsname.h>

#include "platform/native_queries.h"

namespace hmr {

namespace {

class PosixSystemQueries final : public SystemQueries {
public:
    bool is_windows() const override { return false; }

    std::optional<std::string> read_registry_value(const std::string&,
                                                   const std::string&) const override {
        return std::nullopt;
    }

    std::optional<std::vector<std::string>> read_registry_group(
        const std::string&, const std::vector<std::string>&) const override {
        return std::nullopt;
    }

    std::string os_release() const override { return "0"; }

    std::string machine_architecture() const override {
        utsname name{};
        if (uname(&name) != 0) {
            return {};
        }
        return name.machine;
    }
};

}  // namespace

const SystemQueries& native_system_queries() {
    static const PosixSystemQueries queries;
    return queries;
}

}  // namespace hmr
