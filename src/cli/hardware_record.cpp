#include "cli/hardware_record.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "cli/record_formats.h"
#include "report/record_json.h"

namespace hmr {

namespace {

std::string joined(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& token : tokens) {
        text += (text.empty() ? "" : " ") + token;
    }
    return text;
}

}  // namespace

std::string ndjson_line_with_hardware(const InputRecord& record,
                                      const HardwareReadiness* hardware) {
    if (!record.assessed() || hardware == nullptr) {
        return ndjson_line(record);
    }
    // The members of ndjson_line(), in their order, with "hardware" before "error".
    nlohmann::ordered_json json;
    json["source"] = record.source;
    json["installation"] = to_json(record.installation);
    json["assessment"] = to_json(record.assessment);
    json["hardware"] = to_json(*hardware);
    json["error"] = nullptr;
    return json.dump(-1, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace) +
           '\n';
}

const std::vector<std::string>& csv_header_with_hardware() {
    static const std::vector<std::string> header = [] {
        std::vector<std::string> columns = csv_header();
        columns.insert(columns.end(), {"hardware_result", "hardware_reasons"});
        return columns;
    }();
    return header;
}

std::vector<std::string> csv_fields_with_hardware(const InputRecord& record,
                                                  const HardwareReadiness* hardware) {
    std::vector<std::string> row = csv_fields(record);
    std::string result;
    std::string reasons;
    if (hardware != nullptr && hardware->windows_assessment) {
        // The result's name exactly as the JSON form writes it.
        result = to_json(*hardware)["windows_assessment"]["result"].get<std::string>();
        reasons = joined(hardware->windows_assessment->reasons);
    }
    row.push_back(std::move(result));
    row.push_back(std::move(reasons));
    return row;
}

}  // namespace hmr
