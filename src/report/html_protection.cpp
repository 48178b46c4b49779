#include "report/html_protection.h"

#include <string_view>
#include <vector>

#include "report/html_chart.h"
#include "report/html_text.h"
#include "report/html_tone.h"
#include "report/protection_text.h"
#include "text/escaped_text.h"

namespace hmr {

namespace {

Tone certificate_tone(CertificateState state) {
    switch (state) {
        case CertificateState::updated:
            return Tone::good;
        case CertificateState::in_progress:
        case CertificateState::not_started:
            return Tone::warn;
        case CertificateState::needs_firmware:
        case CertificateState::failed:
            return Tone::bad;
        case CertificateState::not_applicable:
        case CertificateState::unknown:
            break;
    }
    return Tone::none;
}

Tone esu_tone(EsuState state) {
    switch (state) {
        case EsuState::covered:
            return Tone::good;
        case EsuState::lapsed:
        case EsuState::not_enrolled:
            return Tone::bad;
        case EsuState::unknown:
        case EsuState::not_applicable:
            break;
    }
    return Tone::none;
}

// The most characters of what it takes under a pill: the row stays a few lines.
constexpr std::size_t kMaxHowCharacters = 240;

// The state as a pill and what to do after it. The sentence is on screen (find-in-page finds it)
// and left out of print (class state-how), where it made each row a dozen lines high.
std::string pill(Tone tone, const std::string& key, const std::string& words,
                 const std::string& how) {
    return std::string("<span class=\"pill ") + tone_class(tone) + "\" data-key=\"" + key + "\">" +
           html_escaped(words) + "</span><span class=\"how state-how\">" +
           html_escaped(escape_control_characters(how, kMaxHowCharacters)) + "</span>";
}

// A bar's label, in the chart's few characters.
std::string esu_bar_label(EsuState state) {
    switch (state) {
        case EsuState::covered:
            return "Covered this year";
        case EsuState::lapsed:
            return "Lapsed";
        case EsuState::not_enrolled:
            return "Not enrolled";
        case EsuState::unknown:
        case EsuState::not_applicable:
            break;
    }
    return "Not known";
}

std::string certificate_bar_label(CertificateState state) {
    switch (state) {
        case CertificateState::updated:
            return "Updated";
        case CertificateState::in_progress:
            return "Restart pending";
        case CertificateState::needs_firmware:
            return "Needs firmware";
        case CertificateState::not_started:
            return "Not started";
        case CertificateState::failed:
            return "Failed";
        case CertificateState::not_applicable:
            return "Secure Boot off / BIOS";
        case CertificateState::unknown:
            break;
    }
    return "Not known";
}

}  // namespace

std::string protection_figure(const FleetTally& tally) {
    std::vector<ChartBar> esu;
    std::size_t windows10 = 0;
    for (const EsuState state : kEsuStates) {
        if (state == EsuState::not_applicable) {
            continue;
        }
        esu.push_back({esu_state_name(state), esu_bar_label(state), tally.esu(state),
                       tone_colour(esu_tone(state))});
        windows10 += tally.esu(state);
    }
    std::vector<ChartBar> certificates;
    for (const CertificateState state : kCertificateStates) {
        certificates.push_back({certificate_state_name(state), certificate_bar_label(state),
                                tally.certificates(state), tone_colour(certificate_tone(state))});
    }
    return "<figure id=\"protection\"><figcaption>Still getting security fixes: Windows 10 PCs "
           "by Extended Security Updates for this year, and every PC assessed by Secure Boot's "
           "2023 certificates</figcaption>\n" +
           bar_chart_svg("esu-chart", "Windows 10 PCs by ESU", esu, windows10) +
           bar_chart_svg("certificates-chart", "Secure Boot certificates", certificates,
                         tally.assessed()) +
           "</figure>\n";
}

std::string protection_cell(const PcRecord& record) {
    const Protection& protection = record.protection;
    const SecureBootCertificates& certificates = protection.secure_boot_certificates;
    std::string html;
    if (protection.esu.state != EsuState::not_applicable) {
        html += pill(esu_tone(protection.esu.state),
                     "esu_" + std::string(esu_state_name(protection.esu.state)),
                     "ESU: " + esu_state_text(protection.esu),
                     esu_how(protection.esu, record.installation));
    }
    html += pill(certificate_tone(certificates.state),
                 "secure_boot_certs_" + std::string(certificate_state_name(certificates.state)),
                 "Certificates: " + certificate_state_text(certificates.state),
                 certificate_how(certificates));
    return html;
}

int protection_rank(const PcRecord& record, int rank) {
    return unprotected_windows10(record) ? -1 : rank;
}

}  // namespace hmr
