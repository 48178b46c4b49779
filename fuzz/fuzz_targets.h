// The bodies of the libFuzzer targets, kept apart from their entry points so that the test
// suite replays the seed corpora through the same checks with the project's own compiler.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hmr::fuzz {

// Any bytes as a .reg file: either a RegFileError with a one-line message, or keys that read
// back the same after being written out again, and a detection that completes. True when the
// bytes were a registry file.
bool reg_file(const std::uint8_t* data, std::size_t size);

// The first byte is a registry type code, the rest is its data: decoding never fails, and its
// text re-encodes to the same text. True when the value has a text form.
bool registry_value(const std::uint8_t* data, std::size_t size);

// Any bytes as one line of records: either a problem in one line of text, or a record whose
// line, written and read again, reads back as the same line; and the quick JSON parser takes
// no line that nlohmann/json's refuses, and makes the same of those it takes. True when the
// bytes were a record.
bool record_line(const std::uint8_t* data, std::size_t size);

}  // namespace hmr::fuzz
