// The hardware readiness of an input beside its record in the machine-readable forms: the
// "hardware" member of an NDJSON record and the two hardware columns at the end of a CSV row.
#pragma once

#include <string>
#include <vector>

#include "cli/input_record.h"
#include "core/hardware_readiness.h"

namespace hmr {

// ndjson_line() with {"hardware": {...}} after "assessment", exactly as --json writes it, when
// `hardware` is given; the record's own line otherwise (an input that could not be assessed).
std::string ndjson_line_with_hardware(const InputRecord& record, const HardwareReadiness* hardware);

// csv_header() and then "hardware_result", "hardware_reasons": new columns go at the end, so
// that scripts reading earlier files by position still find every column where it was.
const std::vector<std::string>& csv_header_with_hardware();

// csv_fields() and then Windows' own appraisal's result as the JSON names it (ready, attention,
// not_ready, unknown) and its reasons as stored, separated by spaces; both empty without
// `hardware` or without an appraisal.
std::vector<std::string> csv_fields_with_hardware(const InputRecord& record,
                                                  const HardwareReadiness* hardware);

}  // namespace hmr
