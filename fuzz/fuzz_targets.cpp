#include "fuzz_targets.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/version_detector.h"
#include "platform/registry_value.h"
#include "regfile/reg_file_error.h"
#include "regfile/reg_file_parser.h"
#include "regfile/reg_file_system.h"
#include "regfile/reg_text_encoding.h"
#include "report/record_formats.h"
#include "report/record_reader.h"
#include "text/ascii.h"
#include "text/escaped_text.h"
#include "text/unicode.h"

namespace hmr::fuzz {

namespace {

// A failed check must stop the run where the fuzzer (or the test) sees it, in any build.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + '"';
}

// Whether a REG_SZ's data is exactly what a quoted text produces: UTF-16LE without NUL or
// line feed or unpaired surrogate, then one NUL.
bool is_plain_text(const std::vector<std::uint8_t>& data) {
    if (data.size() < 2 || data.size() % 2 != 0) {
        return false;
    }
    const std::size_t units = data.size() / 2;
    auto unit = [&data](std::size_t i) {
        return static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    };
    if (unit(units - 1) != 0) {
        return false;
    }
    std::u16string text;
    for (std::size_t i = 0; i + 1 < units; ++i) {
        const char16_t u = unit(i);
        if (u == 0 || u == u'\n') {
            return false;
        }
        text += u;
    }
    return !has_unpaired_surrogate(text);
}

std::string hex_data(std::uint32_t type, const std::vector<std::uint8_t>& data) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string out = "hex(";
    char number[16];
    std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(type));
    out += number;
    out += "):";
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i != 0) {
            out += i % 24 == 0 ? ",\\\n  " : ",";
        }
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0xF];
    }
    return out;
}

// The keys written back as a Version 5 file in UTF-8, the way an export would hold them.
std::string write_back(const RegFile& file) {
    std::string out = "Windows Registry Editor Version 5.00\n";
    for (const auto& [path, values] : file.keys()) {
        out += "\n[" + path + "]\n";
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::string name = values.name(i);
            const RegFileValue value = values.value(i);
            out += name.empty() ? "@" : quote(name);
            out += '=';
            if (value.type == kRegSz && is_plain_text(value.data)) {
                out += quote(*decode_registry_value(kRegSz, value.data));
            } else {
                out += hex_data(value.type, value.data);
            }
            out += '\n';
        }
    }
    return out;
}

bool starts_with_root(std::string_view path) {
    for (const std::string_view root : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER",
                                        "HKEY_CLASSES_ROOT", "HKEY_USERS", "HKEY_CURRENT_CONFIG"}) {
        if (path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '\\')) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool reg_file(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // The exact check of hex data first: the fast one must give the same file or the same
    // error on the same line.
    std::string exact_error;
    std::optional<RegFile> exact;
    try {
        exact = parse_reg_file(bytes, RegLineCheck::kExact);
    } catch (const RegFileError& error) {
        exact_error = error.what();
    }
    RegFile file;
    try {
        file = parse_reg_file(bytes);
    } catch (const RegFileError& error) {
        const std::string_view message = error.what();
        check(!error.problem().empty(), "an error says what is wrong");
        check(message.find_first_of("\r\n") == std::string_view::npos,
              "an error message is one line");
        check(message == exact_error, "the fast and the exact check give the same error");
        return false;
    }
    check(exact.has_value() && *exact == file, "the fast and the exact check give the same file");
    for (const auto& [path, values] : file.keys()) {
        check(starts_with_root(path), "every key starts with its root key");
        check(!path.ends_with('\\'), "no key path ends in a backslash");
        // A key asked for alone is the key the whole file leaves, as are the keys below it.
        const RegFileValues* asked = file.find_key(path);
        check(asked != nullptr && *asked == values, "a key asked for holds what the file leaves");
        std::vector<std::string> below;
        const std::string prefix = path + '\\';
        for (auto it = file.keys().lower_bound(prefix);
             it != file.keys().end() && starts_with_ignoring_ascii_case(it->first, prefix); ++it) {
            below.push_back(it->first);
        }
        check(file.key_paths_below(path) == below,
              "the keys below a key are those the file leaves");
    }

    const std::string text = write_back(file);
    const std::span<const std::uint8_t> written(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                text.size());
    check(parse_reg_file(written) == file, "keys read back the same after being written out");

    const InstallationInfo info = detect(RegFileSystem(std::move(file)));
    check(info.is_windows, "a .reg file describes a Windows installation");
    return true;
}

bool registry_value(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return false;
    }
    // The first byte is the type code itself; 0xFF stands for the largest one.
    const std::uint32_t type = data[0] == 0xFF ? 0xFFFFFFFF : data[0];
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    const auto text = decode_registry_value(type, bytes);
    if (type == kRegSz || type == kRegExpandSz) {
        check(text.has_value(), "strings always decode");
        std::vector<std::uint8_t> again = utf8_to_utf16le(*text);
        again.insert(again.end(), {0, 0});
        check(decode_registry_value(kRegSz, again) == text, "decoded text is valid UTF-8");
    } else if (type == kRegDword || type == kRegQword) {
        const std::size_t width = type == kRegDword ? 4 : 8;
        check(text.has_value() == (bytes.size() == width), "numbers decode at their width only");
        if (text) {
            std::uint64_t expected = 0;
            for (std::size_t i = width; i-- > 0;) {
                expected = (expected << 8) | bytes[i];
            }
            check(*text == std::to_string(expected), "numbers are their decimal digits");
        }
    } else {
        check(!text.has_value(), "other types are unreadable");
    }

    const std::vector<std::uint8_t> wide = ansi_to_utf16le(bytes);
    check(wide.size() % 2 == 0 && wide.size() <= 2 * bytes.size() && wide.empty() == bytes.empty(),
          "8-bit text becomes at most one UTF-16 unit per byte");
    return text.has_value();
}

bool record_line(const std::uint8_t* data, std::size_t size) {
    // A fixed clock: the record's ages then read the same on every run.
    constexpr std::int64_t kNow = 1797206400;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const RecordReading reading = read_record_line(line, kNow);
    if (!reading.problem.empty()) {
        check(reading.problem.find('\n') == std::string::npos, "the problem is one line");
        check(escape_control_characters(reading.problem) == reading.problem,
              "the problem shows no raw control character");
        return false;
    }
    // What was read is written in this program's own form, which reads back to itself.
    std::string written = ndjson_line(reading.record);
    check(!written.empty() && written.back() == '\n', "a record is one line");
    written.pop_back();
    const RecordReading again = read_record_line(written, kNow);
    check(again.problem.empty(), "a record written reads back");
    check(ndjson_line(again.record) == written + '\n', "a record reads back as written");
    return true;
}

}  // namespace hmr::fuzz
