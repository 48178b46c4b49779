#include "regfile/reg_file_parser.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/registry_value.h"
#include "regfile/reg_file_error.h"
#include "regfile/reg_text_encoding.h"

namespace hmr {

namespace {

enum class Format { kVersion5, kRegedit4 };

constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRegedit4Header = "REGEDIT4";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

struct RootKey {
    std::string_view name;
    std::string_view abbreviation;
};

constexpr std::array<RootKey, 5> kRootKeys{{
    {"HKEY_LOCAL_MACHINE", "HKLM"},
    {"HKEY_CURRENT_USER", "HKCU"},
    {"HKEY_CLASSES_ROOT", "HKCR"},
    {"HKEY_USERS", "HKU"},
    {"HKEY_CURRENT_CONFIG", "HKCC"},
}};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_folded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

std::optional<unsigned> hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    c = lower(c);
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    return std::nullopt;
}

// 1 to 8 hex digits and nothing else.
std::optional<std::uint32_t> parse_hex32(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : digits) {
        const auto digit = hex_digit(c);
        if (!digit) {
            return std::nullopt;
        }
        value = (value << 4) | *digit;
    }
    return value;
}

std::optional<Format> header_format(std::string_view line) {
    if (line == kVersion5Header) {
        return Format::kVersion5;
    }
    if (line == kRegedit4Header) {
        return Format::kRegedit4;
    }
    return std::nullopt;
}

// Physical lines of the text, numbered from 1, without their line ends.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    bool next(std::string_view& line) {
        if (pos_ == std::string_view::npos) {
            return false;
        }
        const std::size_t end = text_.find('\n', pos_);
        line = text_.substr(pos_, end == std::string_view::npos ? end : end - pos_);
        pos_ = end == std::string_view::npos ? end : end + 1;
        ++number_;
        return true;
    }

    std::size_t number() const { return number_; }

    // Nothing but blank lines follows the current line.
    bool rest_is_blank() const {
        return pos_ == std::string_view::npos ||
               text_.find_first_not_of(" \t\r\n", pos_) == std::string_view::npos;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t number_ = 0;
};

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text), lines_(text) {}

    RegFile parse() {
        if (text_.find_first_not_of(" \t\r\n") == std::string_view::npos) {
            throw RegFileError({}, 0, "the file is empty");
        }
        std::string_view line;
        lines_.next(line);
        const auto format = header_format(logical(line));
        if (!format) {
            fail("not a registry export: the first line is not \"" + std::string(kVersion5Header) +
                 "\" or \"" + std::string(kRegedit4Header) + "\"");
        }
        format_ = *format;
        while (lines_.next(line)) {
            statement(logical(line));
        }
        return std::move(file_);
    }

private:
    // A line as its statement sees it. A line may begin with a byte-order mark where two
    // exports were joined into one file (copy /b a.reg+b.reg): the second header then follows.
    static std::string_view logical(std::string_view line) {
        if (line.starts_with(kUtf8Bom)) {
            line.remove_prefix(kUtf8Bom.size());
        }
        return trim(line);
    }

    [[noreturn]] void fail(std::string problem) const {
        throw RegFileError({}, lines_.number(), std::move(problem));
    }

    void statement(std::string_view text) {
        if (text.empty() || text.front() == ';') {
            return;
        }
        if (const auto format = header_format(text)) {
            format_ = *format;
            return;
        }
        switch (text.front()) {
            case '[':
                key_line(text);
                return;
            case '"':
            case '@':
                value_line(text);
                return;
            default:
                fail("expected a [KEY] line, a value line (\"Name\"=... or @=...) or a ; comment");
        }
    }

    void key_line(std::string_view text) {
        if (text.size() < 2 || text.back() != ']') {
            fail("the key line does not end with ']'");
        }
        std::string_view path = text.substr(1, text.size() - 2);
        const bool deletion = path.starts_with('-');
        if (deletion) {
            path.remove_prefix(1);
        }
        const std::string canonical = canonical_key_path(path);
        if (deletion) {
            file_.delete_key(canonical);
            key_ = nullptr;
            in_deleted_key_ = true;
        } else {
            key_ = &file_.open_key(canonical);
            in_deleted_key_ = false;
        }
    }

    // The root in its full upper-case name, so that HKLM\X, hkey_local_machine\X and
    // HKEY_LOCAL_MACHINE\X\ all name one key.
    std::string canonical_key_path(std::string_view path) const {
        while (path.ends_with('\\')) {
            path.remove_suffix(1);
        }
        if (path.empty()) {
            fail("the key line names no key");
        }
        const std::size_t separator = std::min(path.find('\\'), path.size());
        const std::string_view root = path.substr(0, separator);
        for (const auto& known : kRootKeys) {
            if (equals_folded(root, known.name) || equals_folded(root, known.abbreviation)) {
                return std::string(known.name) + std::string(path.substr(separator));
            }
        }
        fail("the key does not start with a root key such as HKEY_LOCAL_MACHINE");
    }

    void value_line(std::string_view text) {
        if (key_ == nullptr && !in_deleted_key_) {
            fail("a value line before the first [KEY] line");
        }
        std::size_t pos = 0;
        std::string name;
        if (text.front() == '@') {
            pos = 1;
        } else {
            name = quoted(text, pos);
        }
        const std::string_view rest = trim(text.substr(pos));
        if (!rest.starts_with('=')) {
            fail("expected '=' after the value name");
        }
        const std::string_view data = trim(rest.substr(1));
        if (data == "-") {
            if (key_ != nullptr) {
                key_->erase(name);
            }
            return;
        }
        RegFileValue value = value_data(data);
        // Values under a deleted key are read for their syntax only: they have no key to go to.
        if (key_ != nullptr) {
            key_->insert_or_assign(std::move(name), std::move(value));
        }
    }

    // The text between double quotes at `pos`, with \\ and \" undone; `pos` ends after the
    // closing quote.
    std::string quoted(std::string_view text, std::size_t& pos) const {
        std::string out;
        for (++pos; pos < text.size(); ++pos) {
            const char c = text[pos];
            if (c == '"') {
                ++pos;
                return out;
            }
            if (c == '\\') {
                if (pos + 1 >= text.size()) {
                    break;
                }
                const char escaped = text[++pos];
                if (escaped != '\\' && escaped != '"') {
                    fail("unknown escape after '\\' in quotes (only \\\\ and \\\" are known)");
                }
                out += escaped;
            } else {
                out += c;
            }
        }
        fail("missing closing quote");
    }

    RegFileValue value_data(std::string_view data) {
        if (data.starts_with('"')) {
            std::size_t pos = 0;
            const std::string text = quoted(data, pos);
            if (pos != data.size()) {
                fail("unexpected text after the closing quote");
            }
            // The registry stores a string with its terminating NUL.
            std::vector<std::uint8_t> bytes = utf8_to_utf16le(text);
            bytes.insert(bytes.end(), {0, 0});
            return {kRegSz, std::move(bytes)};
        }
        const std::size_t colon = data.find(':');
        if (colon == std::string_view::npos) {
            fail("unknown value data (expected \"text\", dword:, hex:, hex(N): or -)");
        }
        const std::string_view type = data.substr(0, colon);
        const std::string_view body = data.substr(colon + 1);
        if (equals_folded(type, "dword")) {
            return dword_data(body);
        }
        if (equals_folded(type, "hex")) {
            return {kRegBinary, hex_bytes(body)};
        }
        if (type.size() > 5 && equals_folded(type.substr(0, 4), "hex(") && type.ends_with(')')) {
            const auto number = parse_hex32(type.substr(4, type.size() - 5));
            if (!number) {
                fail("the type in hex(N): must be 1 to 8 hex digits");
            }
            return typed_hex_data(*number, hex_bytes(body));
        }
        fail("unknown value data (expected \"text\", dword:, hex:, hex(N): or -)");
    }

    RegFileValue dword_data(std::string_view digits) const {
        const auto number = parse_hex32(digits);
        if (!number) {
            fail("dword: needs 1 to 8 hex digits");
        }
        std::vector<std::uint8_t> bytes(4);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(*number >> (8 * i));
        }
        return {kRegDword, std::move(bytes)};
    }

    // REGEDIT4 comes from registries that stored strings in the ANSI code page: its string
    // types hold 8-bit text, which the registry of today keeps as UTF-16LE.
    RegFileValue typed_hex_data(std::uint32_t type, std::vector<std::uint8_t> bytes) const {
        const bool is_string_type = type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
        if (format_ == Format::kRegedit4 && is_string_type) {
            bytes = ansi_to_utf16le(bytes);
        }
        return {type, std::move(bytes)};
    }

    // Comma-separated pairs of hex digits; a line that ends in '\' continues on the next line.
    std::vector<std::uint8_t> hex_bytes(std::string_view segment) {
        std::vector<std::uint8_t> bytes;
        bool expect_byte = true;
        for (;;) {
            const bool continued = segment.ends_with('\\');
            if (continued) {
                segment.remove_suffix(1);
            }
            hex_segment(segment, bytes, expect_byte);
            if (!continued) {
                break;
            }
            // A file cut short after a '\' usually still ends in a line end.
            std::string_view next;
            if (lines_.rest_is_blank()) {
                fail("the hex data continues with '\\' but the file ends here");
            }
            lines_.next(next);
            segment = logical(next);
            if (segment.empty()) {
                fail("the hex data continued from the line before stops at a blank line");
            }
            if (segment.find_first_of("[\"@;") == 0) {
                fail("the hex data continued from the line before is cut off by this line");
            }
        }
        if (!bytes.empty() && expect_byte) {
            fail("the hex data ends with ',' (a missing continuation line?)");
        }
        return bytes;
    }

    void hex_segment(std::string_view text, std::vector<std::uint8_t>& bytes,
                     bool& expect_byte) const {
        std::size_t pos = 0;
        for (;;) {
            while (pos < text.size() && is_blank(text[pos])) {
                ++pos;
            }
            if (pos == text.size()) {
                return;
            }
            if (!expect_byte) {
                if (text[pos] != ',') {
                    fail("hex data: expected ',' between bytes");
                }
                ++pos;
                expect_byte = true;
                continue;
            }
            const auto high = hex_digit(text[pos]);
            const auto low = pos + 1 < text.size() ? hex_digit(text[pos + 1]) : std::nullopt;
            if (!high || !low) {
                fail("hex data: expected a byte of two hex digits");
            }
            bytes.push_back(static_cast<std::uint8_t>((*high << 4) | *low));
            pos += 2;
            expect_byte = false;
        }
    }

    std::string_view text_;
    Lines lines_;
    Format format_ = Format::kVersion5;
    RegFile file_;
    RegFileValues* key_ = nullptr;  // the key that value lines go to
    bool in_deleted_key_ = false;
};

}  // namespace

RegFile parse_reg_file(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxRegFileBytes) {
        throw RegFileError({}, 0, "the file is larger than 64 MiB, the most this tool reads");
    }
    const RegFileText text = decode_reg_file_text(bytes);
    return Parser(text.utf8).parse();
}

}  // namespace hmr
