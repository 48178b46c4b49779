#include "gui/detection_source.h"

#include "regfile/reg_file_system.h"

namespace hmr {

namespace {

// Hardware that cannot be asked, as off Windows: every answer is "unknown".
class UnaskedHardware final : public HardwareQueries {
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

DetectionSource live_source(const SystemQueries& system, const HardwareQueries& hardware) {
    return {[&system, &hardware] {
                return Detection{detect(system), assess_hardware(system, hardware)};
            },
            QString()};
}

DetectionSource live_source(const SystemQueries& system) {
    static const UnaskedHardware unasked;
    return live_source(system, unasked);
}

DetectionSource registry_file_source(const std::string& utf8_path) {
    // Loaded on every call, not once: "Detect again" must see the file as it is now. Both
    // readings come from the one loaded file, so they never describe two versions of it.
    return {[utf8_path] {
                const auto file = load_reg_file(utf8_path);
                return Detection{detect(file), assess_exported_hardware(file)};
            },
            QString::fromStdString(utf8_path)};
}

}  // namespace hmr
