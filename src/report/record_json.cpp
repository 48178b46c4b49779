#include "report/record_json.h"

namespace hmr {

nlohmann::ordered_json to_json(const InstallationInfo& info) {
    nlohmann::ordered_json json;
    json["is_windows"] = info.is_windows;
    json["family"] = info.family;
    json["edition"] = info.edition;
    json["edition_id"] = info.edition_id;
    json["product_name"] = info.product_name;
    json["raw_product_name"] = info.raw_product_name;
    json["display_version"] = info.display_version;
    json["build"] = info.build;
    json["os_build"] = info.os_build;
    json["is_ltsc"] = info.is_ltsc;
    json["architecture"] = info.architecture;
    return json;
}

nlohmann::ordered_json to_json(const UpgradeResult& result) {
    nlohmann::ordered_json json;
    json["status"] = result.status;
    json["headline"] = result.headline;
    json["summary"] = result.summary;
    json["target"] = result.target;
    json["target_edition"] = result.target_edition;
    json["relationship"] = result.relationship;
    json["data_apps"] = result.data_apps;
    json["notes"] = result.notes;
    if (result.edition_options) {
        json["edition_options"] = {{"options", result.edition_options->options},
                                   {"note", result.edition_options->note}};
    } else {
        json["edition_options"] = nullptr;
    }
    return json;
}

std::string write_json(const nlohmann::ordered_json& value, std::string_view line_ending) {
    const std::string text =
        value.dump(2, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
    if (line_ending == "\n") {
        return text;
    }
    // Line breaks inside strings are escaped, so every raw '\n' is a line end of the layout.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            out += line_ending;
        } else {
            out += c;
        }
    }
    return out;
}

std::string_view native_line_ending() {
#ifdef _WIN32
    return "\r\n";
#else
    return "\n";
#endif
}

}  // namespace hmr
