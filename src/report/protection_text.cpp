#include "report/protection_text.h"

#include <cstdio>

#include "text/bounded_text.h"
#include "text/escaped_text.h"

namespace hmr {

namespace {

std::string hex(std::uint64_t value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

// Registry text inside a sentence: bounded and unable to act on a terminal.
std::string shown(const std::string& text) {
    return escape_control_characters(bounded_label(text));
}

constexpr const char* kStartTheUpdate =
    "Start the update: as an administrator, set AvailableUpdates (REG_DWORD) to 0x5944 as "
    "Microsoft's KB5068202 documents, then restart; Windows' Secure-Boot-Update task applies it";

std::string not_started_how(const ServicingValues& values) {
    if (values.available_updates && (*values.available_updates & kUpdateAllCertificates) != 0) {
        return "Time and a restart: the update is asked for (AvailableUpdates " +
               hex(*values.available_updates, 4) +
               ") and Windows' Secure-Boot-Update task, which runs every 12 hours, has not "
               "begun it yet";
    }
    return kStartTheUpdate;
}

std::string unknown_how(const SecureBootCertificates& certificates) {
    const ServicingValues& values = certificates.values;
    switch (certificates.cause) {
        case CertificateStateCause::state_absent:
            // The key's path in two parts: the window wraps between words, and the whole path
            // as one word is wider than its column.
            return "Not known: the registry holds no Secure Boot state (UEFISecureBootEnabled "
                   "in the SecureBoot\\State key under HKLM\\SYSTEM\\CurrentControlSet\\Control); "
                   "an export needs the SecureBoot key";
        case CertificateStateCause::status_absent:
            return "Not known: there is no UEFICA2023Status, likely because the PC lacks the "
                   "Windows updates of October 2025 or later that report it; install them";
        case CertificateStateCause::undocumented_value:
            if (values.secure_boot_enabled && *values.secure_boot_enabled > 1) {
                return "Not known: UEFISecureBootEnabled is " +
                       std::to_string(*values.secure_boot_enabled) +
                       ", a value Microsoft does not document";
            }
            return "Not known: UEFICA2023Status is \"" + shown(values.status.value_or("")) +
                   "\", a value Microsoft does not document";
        case CertificateStateCause::none:
        case CertificateStateCause::legacy_bios:
        case CertificateStateCause::secure_boot_off:
            break;
    }
    return "Not known";
}

}  // namespace

std::string certificates_label() {
    return "Secure Boot certificates";
}

std::string esu_label() {
    return "Windows 10 ESU";
}

std::string certificate_state_text(CertificateState state) {
    switch (state) {
        case CertificateState::updated:
            return "Updated to the 2023 certificates";
        case CertificateState::in_progress:
            return "In progress";
        case CertificateState::needs_firmware:
            return "Needs a firmware update";
        case CertificateState::not_started:
            return "Not started";
        case CertificateState::failed:
            return "Failed";
        case CertificateState::not_applicable:
            return "Not applicable";
        case CertificateState::unknown:
            break;
    }
    return "Unknown";
}

std::string esu_state_text(const EsuStatus& esu) {
    switch (esu.state) {
        case EsuState::covered:
            return "Covered: ESU year " + std::to_string(esu.year) + ", until " + esu.until;
        case EsuState::lapsed:
            return "Lapsed: licensed up to year " + std::to_string(esu.year) + " (ended " +
                   esu.until + ")";
        case EsuState::not_enrolled:
            return "Not enrolled";
        case EsuState::not_applicable:
            return "Not applicable";
        case EsuState::unknown:
            break;
    }
    return "Unknown";
}

std::string certificate_how(const SecureBootCertificates& certificates) {
    const ServicingValues& values = certificates.values;
    switch (certificates.state) {
        case CertificateState::updated:
            return "Nothing: the firmware holds Secure Boot's 2023 certificates and the PC "
                   "starts from the boot manager signed with them (UEFICA2023Status Updated)";
        case CertificateState::in_progress:
            return "A restart: Windows has begun putting the 2023 certificates into the "
                   "firmware and finishes over the next restarts";
        case CertificateState::needs_firmware:
            return "A firmware update from the PC's maker, likely: every step but the new KEK "
                   "is done (AvailableUpdates " +
                   hex(values.available_updates.value_or(0), 4) +
                   "), and the KEK needs a key signed by the maker, which Windows retries until "
                   "one is available";
        case CertificateState::not_started:
            return not_started_how(values);
        case CertificateState::failed:
            return "What the error says: the update stopped with error " +
                   hex(values.error.value_or(0), 8) +
                   " (UEFICA2023Error); the System event log's TPM-WMI events name the step "
                   "that failed (Microsoft KB5016061)";
        case CertificateState::not_applicable:
            if (certificates.cause == CertificateStateCause::legacy_bios) {
                return "Nothing while the PC starts in legacy BIOS mode: there the firmware "
                       "checks no boot signatures, so the certificates neither protect nor "
                       "stop it; after a switch to UEFI with Secure Boot they are needed";
            }
            return "Nothing while Secure Boot is off: the firmware checks no boot signatures, "
                   "so the certificates do not protect the PC until Secure Boot is turned on";
        case CertificateState::unknown:
            break;
    }
    return unknown_how(certificates);
}

std::string esu_how(const EsuStatus& esu, const InstallationInfo& info) {
    switch (esu.state) {
        case EsuState::covered:
            if (esu.basis == EsuBasis::updates_installed) {
                return "Nothing until " + esu.until + ", likely: the installed build " +
                       shown(esu.revision) + " holds " + esu.update +
                       ", which Windows Update offers only to PCs enrolled in ESU";
            }
            return "Nothing until " + esu.until + ": the ESU year " + std::to_string(esu.year) +
                   " licence is activated";
        case EsuState::lapsed:
            if (esu.cause == EsuCause::after_last_year) {
                return "Windows 11 or a new PC: the last ESU year ended " + esu.until +
                       "; Windows 10 gets no more security updates";
            }
            return "An ESU licence for this year, or Windows 11: since its last licensed year "
                   "ended "
                   "on " +
                   esu.until + " the PC gets no security updates";
        case EsuState::not_enrolled:
            if (esu.cause == EsuCause::after_last_year) {
                return "Windows 11 or a new PC: the last ESU year has ended; Windows 10 gets no "
                       "more security updates";
            }
            return "ESU or Windows 11: no ESU licence is activated on this PC, so it gets no "
                   "security updates (a Windows 10 PC in Windows 365 or Azure Virtual Desktop "
                   "gets ESU without one)";
        case EsuState::not_applicable:
            switch (esu.cause) {
                case EsuCause::ltsc:
                    return "Nothing from ESU: LTSC editions have their own lifecycle";
                case EsuCause::in_support:
                    return "Nothing: Windows 10 is still in support";
                default:
                    break;
            }
            if (info.family == kFamilyWindows10) {
                return "Windows 10 version 22H2 first: ESU covers only that version, and this "
                       "one gets no security updates";
            }
            return "Nothing: ESU is for Windows 10";
        case EsuState::unknown:
            break;
    }
    switch (esu.cause) {
        case EsuCause::licence_query_failed:
            return "Not known: Windows' licensing (WMI SoftwareLicensingProduct) did not answer (" +
                   shown(esu.reading.failed_step) + ": " + hex(esu.reading.error, 8) + ")";
        case EsuCause::consumer_not_readable:
            return "Not known: no commercial ESU licence is activated, and consumer ESU, which "
                   "covers year 1, keeps no state that a standard user can read";
        case EsuCause::no_proving_revision:
            return "Not known from an export: it holds no licence, and its build " +
                   shown(info.os_build) +
                   " proves no ESU update of this year; run the program on the PC";
        default:
            break;
    }
    return "Not known: the PC's licences were not read; run the program on the PC itself";
}

std::string certificates_row_value(const SecureBootCertificates& certificates) {
    return certificate_state_text(certificates.state) + ". " + certificate_how(certificates);
}

std::string esu_row_value(const EsuStatus& esu, const InstallationInfo& info) {
    return esu_state_text(esu) + ". " + esu_how(esu, info);
}

std::string protection_line(const Protection& protection) {
    std::string line;
    if (protection.esu.state != EsuState::not_applicable) {
        line = esu_label() + ": " + esu_state_text(protection.esu) + " \u00b7 ";
    }
    return line + certificates_label() + ": " +
           certificate_state_text(protection.secure_boot_certificates.state);
}

bool unprotected_windows10(const PcRecord& record) {
    return record.assessed() && record.installation.family == kFamilyWindows10 &&
           record.hardware.verdict == HardwareVerdict::blocked &&
           (record.protection.esu.state == EsuState::lapsed ||
            record.protection.esu.state == EsuState::not_enrolled);
}

}  // namespace hmr
