// Off Windows the readiness checks are not made: the facts asked for exist only there.
#include "platform/native_queries.h"

namespace hmr {

namespace {

class NoHardwareQueries final : public HardwareQueries {
public:
    bool available() const override { return false; }
    TpmFact tpm() const override { return {}; }
    FirmwareType firmware() const override { return FirmwareType::unknown; }
    unsigned logical_processors() const override { return 0; }
    std::optional<InstructionSupport> instructions() const override { return std::nullopt; }
    std::optional<std::uint64_t> installed_memory_bytes() const override { return std::nullopt; }
    std::optional<std::uint64_t> system_drive_bytes() const override { return std::nullopt; }
};

}  // namespace

const HardwareQueries& native_hardware_queries() {
    static const NoHardwareQueries queries;
    return queries;
}

}  // namespace hmr
