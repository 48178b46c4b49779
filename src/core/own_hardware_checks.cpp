#include "core/own_hardware_checks.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "core/presentation.h"
#include "platform/hardware_queries.h"
#include "platform/system_queries.h"

namespace hmr {

namespace {

constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;
constexpr std::uint64_t kMinimumMemoryBytes = 4 * kGigabyte;
constexpr std::uint64_t kMinimumSystemDriveBytes = 64 * kGigabyte;
constexpr unsigned kMinimumLogicalProcessors = 2;
constexpr std::uint64_t kMinimumMegahertz = 1000;

constexpr const char* kUnknownValue = "Not reported";

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

// White space runs become one space; Windows pads some processor names with leading spaces.
std::string tidy(std::string_view text) {
    std::string out;
    bool pending_space = false;
    for (const char c : text) {
        if (is_space(c)) {
            pending_space = !out.empty();
            continue;
        }
        if (pending_space) {
            out += ' ';
            pending_space = false;
        }
        out += c;
    }
    return out;
}

std::optional<std::uint64_t> number_of(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    const std::string digits = tidy(*text);
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
    }
    return number;
}

HardwareCheck check_of(const char* id, const char* requirement) {
    HardwareCheck check;
    check.id = id;
    check.requirement = requirement;
    return check;
}

HardwareCheck tpm_check(const HardwareQueries& hardware) {
    HardwareCheck check = check_of("tpm", "TPM 2.0");
    const TpmFact tpm = hardware.tpm();
    switch (tpm.presence) {
        case TpmPresence::version_2:
            check.status = CheckStatus::pass;
            check.value = "TPM 2.0";
            break;
        case TpmPresence::version_1_2:
            check.status = CheckStatus::fail;
            check.value = "TPM 1.2";
            break;
        case TpmPresence::none:
            check.status = CheckStatus::fail;
            check.value = "No TPM";
            break;
        case TpmPresence::unknown: {
            check.status = CheckStatus::unknown;
            check.value = kUnknownValue;
            if (tpm.error != 0) {
                std::array<char, 16> code{};
                const auto end =
                    std::to_chars(code.data(), code.data() + code.size(), tpm.error, 16).ptr;
                std::string hex(code.data(), end);
                for (char& c : hex) {
                    c = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
                }
                check.value = "TPM service error 0x" + hex;
            }
            break;
        }
    }
    return check;
}

// Windows writes the Secure Boot state only on UEFI firmware, so an "on" state also tells the
// firmware where the firmware type itself cannot be asked.
HardwareCheck secure_boot_check(const SystemQueries& system, const HardwareQueries& hardware) {
    HardwareCheck check = check_of("secure_boot", "UEFI firmware, Secure Boot capable");
    const auto state =
        number_of(system.read_registry_value(kSecureBootStateKey, "UEFISecureBootEnabled"));
    const bool on = state == 1U;
    const bool off = state == 0U;
    switch (hardware.firmware()) {
        case FirmwareType::bios:
            check.status = CheckStatus::fail;
            check.value = "Legacy BIOS";
            break;
        case FirmwareType::uefi:
            if (on) {
                check.status = CheckStatus::pass;
                check.value = "UEFI, Secure Boot on";
            } else if (off) {
                check.status = CheckStatus::pass;
                check.value = "UEFI, Secure Boot off";
                check.note = "turn it on in the firmware settings";
            } else {
                check.status = CheckStatus::unknown;
                check.value = "UEFI, Secure Boot state not reported";
            }
            break;
        case FirmwareType::unknown:
            if (on) {
                check.status = CheckStatus::pass;
                check.value = "Secure Boot on";
            } else {
                check.status = CheckStatus::unknown;
                check.value = off ? "Secure Boot off, firmware type unknown" : kUnknownValue;
            }
            break;
    }
    return check;
}

// Windows 11 runs on x64 and ARM64 processors only.
enum class ArchitectureFit { supported, unsupported, unknown };

ArchitectureFit architecture_fit(const std::string& architecture) {
    if (architecture.empty()) {
        return ArchitectureFit::unknown;
    }
    if (architecture_label(architecture) == "AMD64 (x64)") {
        return ArchitectureFit::supported;
    }
    std::string upper;
    for (const char c : architecture) {
        upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (upper == "ARM64" || upper == "AARCH64") {
        return ArchitectureFit::supported;
    }
    if (upper == "X86" || upper == "I386" || upper == "I686" || upper == "ARM" || upper == "IA64") {
        return ArchitectureFit::unsupported;
    }
    return ArchitectureFit::unknown;
}

std::string speed_label(std::uint64_t megahertz) {
    if (megahertz < 1000) {
        return std::to_string(megahertz) + " MHz";
    }
    // Two decimals at most, cut rather than rounded, trailing zeros dropped: 1.8 GHz, 1.99 GHz.
    std::string text = std::to_string(megahertz / 1000);
    const std::uint64_t hundredths = megahertz % 1000 / 10;
    if (hundredths != 0) {
        text += '.';
        text += static_cast<char>('0' + hundredths / 10);
        if (hundredths % 10 != 0) {
            text += static_cast<char>('0' + hundredths % 10);
        }
    }
    return text + " GHz";
}

HardwareCheck processor_check(const SystemQueries& system, const HardwareQueries& hardware) {
    HardwareCheck check =
        check_of("processor", "64-bit, 2 or more logical processors, 1 GHz or faster");
    const std::string architecture = system.machine_architecture();
    const ArchitectureFit fit = architecture_fit(architecture);
    const unsigned processors = hardware.logical_processors();
    const auto megahertz = number_of(system.read_registry_value(kCentralProcessorKey, "~MHz"));
    const std::string name = bounded_label(
        tidy(system.read_registry_value(kCentralProcessorKey, "ProcessorNameString").value_or("")),
        kMaxProcessorNameCharacters);

    std::vector<std::string> parts;
    if (!name.empty()) {
        parts.push_back(name);
    }
    if (architecture.empty()) {
        parts.push_back("architecture unknown");
    } else if (fit != ArchitectureFit::supported) {
        parts.push_back(bounded_label(tidy(architecture), 32) +
                        (fit == ArchitectureFit::unsupported ? " (not x64 or ARM64)" : ""));
    }
    if (processors > 0) {
        parts.push_back(std::to_string(processors) +
                        (processors == 1 ? " logical processor" : " logical processors"));
    }
    if (megahertz && *megahertz > 0) {
        parts.push_back(speed_label(*megahertz));
    }
    for (const std::string& part : parts) {
        check.value += (check.value.empty() ? "" : ", ") + part;
    }
    if (check.value.empty()) {
        check.value = kUnknownValue;
    }

    const bool any_fails = fit == ArchitectureFit::unsupported ||
                           (processors > 0 && processors < kMinimumLogicalProcessors) ||
                           (megahertz && *megahertz > 0 && *megahertz < kMinimumMegahertz);
    const bool all_known =
        fit == ArchitectureFit::supported && processors > 0 && megahertz && *megahertz > 0;
    check.status =
        any_fails ? CheckStatus::fail : (all_known ? CheckStatus::pass : CheckStatus::unknown);
    return check;
}

HardwareCheck instructions_check(const HardwareQueries& hardware) {
    HardwareCheck check =
        check_of("instructions", "POPCNT and SSE4.2, needed from Windows 11 24H2 on");
    const std::optional<InstructionSupport> support = hardware.instructions();
    if (!support) {
        check.status = CheckStatus::unknown;
        check.value = "Not checked on this processor";
        return check;
    }
    const auto yes_no = [](bool present) { return present ? "yes" : "no"; };
    check.value =
        std::string("POPCNT ") + yes_no(support->popcnt) + ", SSE4.2 " + yes_no(support->sse42);
    check.status = support->popcnt && support->sse42 ? CheckStatus::pass : CheckStatus::fail;
    return check;
}

HardwareCheck size_check(const char* id, const char* requirement,
                         std::optional<std::uint64_t> bytes, std::uint64_t minimum) {
    HardwareCheck check = check_of(id, requirement);
    if (!bytes) {
        check.status = CheckStatus::unknown;
        check.value = kUnknownValue;
        return check;
    }
    check.value = gigabytes_label(*bytes);
    check.status = *bytes >= minimum ? CheckStatus::pass : CheckStatus::fail;
    return check;
}

}  // namespace

std::string gigabytes_label(std::uint64_t bytes) {
    const std::uint64_t whole = bytes / kGigabyte;
    if (whole >= 10) {
        return std::to_string(whole) + " GB";
    }
    // Below 10 GB the product cannot overflow.
    const std::uint64_t tenths = bytes * 10 / kGigabyte % 10;
    if (tenths == 0) {
        return std::to_string(whole) + " GB";
    }
    return std::to_string(whole) + "." + std::to_string(tenths) + " GB";
}

std::vector<HardwareCheck> evaluate_own_checks(const SystemQueries& system,
                                               const HardwareQueries& hardware) {
    return {
        tpm_check(hardware),
        secure_boot_check(system, hardware),
        processor_check(system, hardware),
        instructions_check(hardware),
        size_check("memory", "4 GB or more", hardware.installed_memory_bytes(),
                   kMinimumMemoryBytes),
        size_check("storage", "64 GB or more on the system drive", hardware.system_drive_bytes(),
                   kMinimumSystemDriveBytes),
    };
}

}  // namespace hmr
