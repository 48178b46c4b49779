#include "regfile/reg_file_parser.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry_value.h"
#include "regfile/reg_file_error.h"
#include "regfile/reg_text_encoding.h"
#include "regfile/reg_text_runs.h"
#include "text/ascii.h"
#include "text/unicode.h"

namespace hmr {

namespace {

enum class Format { kVersion5, kRegedit4 };

constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRegedit4Header = "REGEDIT4";

constexpr std::size_t npos = std::string_view::npos;

// A stretch of the file's code units, with the few operations of std::string_view that
// reading a .reg file needs. Characters compared are ASCII, which every encoding keeps as one
// unit of the same value; other units never equal them.
class TextView {
public:
    TextView(const RegText& text, std::size_t begin, std::size_t end)
        : text_(&text), begin_(begin), end_(end) {}

    std::size_t size() const { return end_ - begin_; }
    bool empty() const { return begin_ == end_; }
    char32_t operator[](std::size_t i) const { return text_->unit(begin_ + i); }
    char32_t front() const { return (*this)[0]; }
    char32_t back() const { return (*this)[size() - 1]; }
    std::size_t begin() const { return begin_; }
    std::size_t end() const { return end_; }
    const RegText& text() const { return *text_; }

    void remove_prefix(std::size_t n) { begin_ += n; }
    void remove_suffix(std::size_t n) { end_ -= n; }

    TextView substr(std::size_t pos, std::size_t count = npos) const {
        const std::size_t first = begin_ + std::min(pos, size());
        return {*text_, first, first + std::min(count, end_ - first)};
    }

    std::size_t find(char32_t c, std::size_t pos = 0) const {
        const std::size_t found = text_->find(c, begin_ + std::min(pos, size()), end_);
        return found == end_ ? npos : found - begin_;
    }

    std::size_t find_first_not_of(std::string_view set, std::size_t pos = 0) const {
        for (std::size_t i = pos; i < size(); ++i) {
            if (!in((*this)[i], set)) {
                return i;
            }
        }
        return npos;
    }

    bool starts_with(char32_t c) const { return !empty() && front() == c; }
    bool ends_with(char32_t c) const { return !empty() && back() == c; }

    bool starts_with(std::string_view ascii) const {
        return size() >= ascii.size() && substr(0, ascii.size()) == ascii;
    }

    friend bool operator==(const TextView& view, std::string_view ascii) {
        if (view.size() != ascii.size()) {
            return false;
        }
        for (std::size_t i = 0; i < ascii.size(); ++i) {
            if (view[i] != static_cast<unsigned char>(ascii[i])) {
                return false;
            }
        }
        return true;
    }

    static bool in(char32_t c, std::string_view set) {
        return c < 0x80 && set.find(static_cast<char>(c)) != npos;
    }

private:
    const RegText* text_;
    std::size_t begin_;
    std::size_t end_;
};

bool is_blank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r';
}

TextView trim(TextView text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equals_folded(TextView a, std::string_view ascii) {
    if (a.size() != ascii.size()) {
        return false;
    }
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (ascii_lower(char32_t{a[i]}) !=
            ascii_lower(char32_t{static_cast<unsigned char>(ascii[i])})) {
            return false;
        }
    }
    return true;
}

// 1 to 8 hex digits and nothing else.
std::optional<std::uint32_t> parse_hex32(TextView digits) {
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const auto digit = hex_digit(digits[i]);
        if (!digit) {
            return std::nullopt;
        }
        value = (value << 4) | *digit;
    }
    return value;
}

std::optional<Format> header_format(TextView line) {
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
    explicit Lines(const RegText& text, std::size_t from = 0)
        : text_(text, 0, text.size()), pos_(from) {}

    bool next(TextView& line) {
        if (pos_ == npos) {
            return false;
        }
        const std::size_t end = text_.find(text_.text().line_end(), pos_);
        line = text_.substr(pos_, end == npos ? end : end - pos_);
        pos_ = end == npos ? end : end + 1;
        ++number_;
        return true;
    }

    std::size_t number() const { return number_; }

    // Nothing but blank lines follows the current line.
    bool rest_is_blank() const {
        return pos_ == npos || text_.find_first_not_of(" \t\r\n", pos_) == npos;
    }

    // Where the next line begins; the end of the text after the last line.
    std::size_t position() const { return pos_ == npos ? text_.size() : pos_; }

    // Moves on by `count` lines that end before `next`, where the line after them begins.
    void skip(std::size_t count, std::size_t next) {
        pos_ = next;
        number_ += count;
    }

private:
    TextView text_;
    std::size_t pos_;
    std::size_t number_ = 0;
};

std::uint32_t offset(std::size_t unit) {
    return static_cast<std::uint32_t>(unit);  // the text is at most kMaxRegFileBytes units
}

class Parser {
public:
    Parser(RegFile& file, RegLineCheck line_check)
        : text_(file.text()), lines_(text_), file_(&file), line_check_(line_check) {}

    // For reading the text again from `line_begin`, in the format the file has there; value
    // lines go to `values`.
    Parser(const RegText& text, std::size_t line_begin, bool regedit4,
           RegFileValues* values = nullptr)
        : text_(text),
          lines_(text_, line_begin),
          format_(regedit4 ? Format::kRegedit4 : Format::kVersion5),
          in_key_(true),
          values_(values) {}

    void parse() {
        if (TextView(text_, 0, text_.size()).find_first_not_of(" \t\r\n") == npos) {
            throw RegFileError({}, 0, "the file is empty");
        }
        TextView line(text_, 0, 0);
        lines_.next(line);
        const auto format = header_format(logical(line));
        if (!format) {
            fail("not a registry export: the first line is not \"" + std::string(kVersion5Header) +
                 "\" or \"" + std::string(kRegedit4Header) + "\"");
        }
        format_ = *format;
        while (lines_.next(line)) {
            statement(logical(line));
            if (in_key_ && line_check_ == RegLineCheck::kFast) {
                skip_plain_string_lines();
            }
        }
    }

    // The value lines up to the next key line, found by how their lines begin: the text was
    // checked when it was parsed, so a line that begins otherwise is a blank or comment line,
    // a header (which may change the format) or continues hex data.
    void read_body() {
        TextView line(text_, 0, 0);
        while (lines_.next(line)) {
            const TextView text = logical(line);
            if (text.empty()) {
                continue;
            }
            switch (text.front()) {
                case '[':
                    return;
                case '"':
                case '@':
                    values_->add(text.begin() + 1, format_ == Format::kRegedit4);
                    continue;
                default:
                    if (const auto format = header_format(text)) {
                        format_ = *format;
                    }
                    continue;
            }
        }
    }

    // The value line that begins where the lines do.
    RegValueEntry read_value() {
        TextView line(text_, 0, 0);
        lines_.next(line);
        return value_entry(logical(line));
    }

private:
    // A line as its statement sees it. A line may begin with a byte-order mark where two
    // exports were joined into one file (copy /b a.reg+b.reg): the second header then follows.
    static TextView logical(TextView line) {
        line.remove_prefix(std::min(line.text().byte_order_mark_at(line.begin()), line.size()));
        return trim(line);
    }

    [[noreturn]] void fail(std::string problem) const {
        throw RegFileError({}, lines_.number(), std::move(problem));
    }

    void statement(TextView text) {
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

    void key_line(TextView text) {
        if (text.size() < 2 || text.back() != ']') {
            fail("the key line does not end with ']'");
        }
        TextView path = text.substr(1, text.size() - 2);
        RegKeyLine line;
        line.deletion = path.starts_with(U'-');
        if (line.deletion) {
            path.remove_prefix(1);
        }
        canonical_key_path(path, line);
        line.body_begin = offset(lines_.position());
        line.regedit4 = format_ == Format::kRegedit4;
        file_->add_key_line(line);
        in_key_ = true;
    }

    // The root in its full upper-case name, so that HKLM\X, hkey_local_machine\X and
    // HKEY_LOCAL_MACHINE\X\ all name one key: where the rest of the path is, and the hash of
    // the whole.
    void canonical_key_path(TextView path, RegKeyLine& line) const {
        while (path.ends_with(U'\\')) {
            path.remove_suffix(1);
        }
        if (path.empty()) {
            fail("the key line names no key");
        }
        const std::size_t separator = std::min(path.find(U'\\'), path.size());
        const TextView root = path.substr(0, separator);
        for (std::size_t i = 0; i < kRegRootKeys.size(); ++i) {
            const RegRootKey& known = kRegRootKeys[i];
            if (equals_folded(root, known.name) || equals_folded(root, known.abbreviation)) {
                const TextView rest = path.substr(separator);
                line.root = static_cast<std::uint8_t>(i);
                line.rest_begin = offset(rest.begin());
                line.rest_end = offset(rest.end());
                RegKeyPathHash hash;
                hash.add(known.name);
                for (std::size_t unit = rest.begin(); unit < rest.end();) {
                    hash.add(text_.next_code_point(unit));
                }
                line.hash = hash.value();
                return;
            }
        }
        fail("the key does not start with a root key such as HKEY_LOCAL_MACHINE");
    }

    // Checked here; read again when the key is asked for.
    void value_line(TextView text) {
        if (!in_key_) {
            fail("a value line before the first [KEY] line");
        }
        value_entry(text);
    }

    RegValueEntry value_entry(TextView text) {
        std::size_t pos = 0;
        RegValueEntry entry;
        if (text.front() == '@') {
            pos = 1;
        } else {
            const TextView name = quoted(text, pos);
            entry.name_begin = offset(name.begin());
            entry.name_end = offset(name.end());
        }
        const TextView rest = trim(text.substr(pos));
        if (!rest.starts_with(U'=')) {
            fail("expected '=' after the value name");
        }
        const TextView data = trim(rest.substr(1));
        if (data != "-") {
            value_data(data, entry);
        }
        return entry;
    }

    // The text between double quotes at `pos`, its escapes (\\ and \" only) still in it; `pos`
    // ends after the closing quote.
    TextView quoted(TextView text, std::size_t& pos) const {
        const std::size_t open = pos;
        for (++pos; pos < text.size(); ++pos) {
            pos = plain_run_end(text, pos);
            if (pos == text.size()) {
                break;
            }
            const char32_t c = text[pos];
            if (c == '"') {
                ++pos;
                return text.substr(open + 1, pos - open - 2);
            }
            if (c == '\\') {
                if (pos + 1 >= text.size()) {
                    break;
                }
                const char32_t escaped = text[++pos];
                if (escaped != '\\' && escaped != '"') {
                    fail("unknown escape after '\\' in quotes (only \\\\ and \\\" are known)");
                }
            }
        }
        fail("missing closing quote");
    }

    // Checks the data and fills in where the entry finds it and how it is spelled.
    void value_data(TextView data, RegValueEntry& entry) {
        if (data.starts_with(U'"')) {
            std::size_t pos = 0;
            const TextView text = quoted(data, pos);
            if (pos != data.size()) {
                fail("unexpected text after the closing quote");
            }
            spelled(entry, text.begin(), text.end(), kRegSz, RegValueSpelling::kQuotedText);
            return;
        }
        const std::size_t colon = data.find(U':');
        if (colon == npos) {
            fail("unknown value data (expected \"text\", dword:, hex:, hex(N): or -)");
        }
        const TextView type = data.substr(0, colon);
        const TextView body = data.substr(colon + 1);
        if (equals_folded(type, "dword")) {
            if (!parse_hex32(body)) {
                fail("dword: needs 1 to 8 hex digits");
            }
            spelled(entry, body.begin(), body.end(), kRegDword, RegValueSpelling::kDword);
            return;
        }
        if (equals_folded(type, "hex")) {
            spelled(entry, body.begin(), hex_bytes_end(body), kRegBinary, RegValueSpelling::kHex);
            return;
        }
        if (type.size() > 5 && equals_folded(type.substr(0, 4), "hex(") && type.ends_with(U')')) {
            const auto number = parse_hex32(type.substr(4, type.size() - 5));
            if (!number) {
                fail("the type in hex(N): must be 1 to 8 hex digits");
            }
            // REGEDIT4 comes from registries that stored strings in the ANSI code page: its
            // string types hold 8-bit text, which the registry of today keeps as UTF-16LE.
            const bool is_string_type =
                *number == kRegSz || *number == kRegExpandSz || *number == kRegMultiSz;
            const RegValueSpelling spelling = format_ == Format::kRegedit4 && is_string_type
                                                  ? RegValueSpelling::kHexAnsiText
                                                  : RegValueSpelling::kHex;
            spelled(entry, body.begin(), hex_bytes_end(body), *number, spelling);
            return;
        }
        fail("unknown value data (expected \"text\", dword:, hex:, hex(N): or -)");
    }

    static void spelled(RegValueEntry& entry, std::size_t begin, std::size_t end,
                        std::uint32_t type, RegValueSpelling spelling) {
        entry.data_begin = offset(begin);
        entry.data_end = offset(end);
        entry.type = type;
        entry.spelling = spelling;
    }

    // Checks comma-separated pairs of hex digits, where a line that ends in '\' continues on
    // the next line; the end of the last line they take.
    std::size_t hex_bytes_end(TextView segment) {
        std::size_t bytes = 0;
        bool expect_byte = true;
        for (;;) {
            const bool continued = segment.ends_with(U'\\');
            if (continued) {
                segment.remove_suffix(1);
            }
            hex_segment(segment, bytes, expect_byte);
            if (!continued) {
                break;
            }
            if (expect_byte && line_check_ == RegLineCheck::kFast) {
                skip_whole_continuation_lines(bytes);
            }
            // A file cut short after a '\' usually still ends in a line end.
            TextView next = segment;
            if (lines_.rest_is_blank()) {
                fail("the hex data continues with '\\' but the file ends here");
            }
            lines_.next(next);
            segment = logical(next);
            if (segment.empty()) {
                fail("the hex data continued from the line before stops at a blank line");
            }
            if (TextView::in(segment.front(), "[\"@;")) {
                fail("the hex data continued from the line before is cut off by this line");
            }
        }
        if (bytes != 0 && expect_byte) {
            fail("the hex data ends with ',' (a missing continuation line?)");
        }
        return segment.end();
    }

    // Goes past the lines that follow which are certainly value lines of plain text or a dword,
    // as most of an export's lines of names and strings are: '"', a name without quote or
    // backslash, '"=', the data (plain_data_end), and the line end (a CR before an LF allowed). For
    // each the exact steps of statement() would take it whole as a value line (after a key line,
    // which the caller saw) and keep nothing of it: the same as skipping it here. Any other line,
    // and a last line without a line end, is left to those steps.
    void skip_plain_string_lines() {
        const std::size_t size = text_.size();
        const char32_t line_end = text_.line_end();
        std::size_t next = lines_.position();
        std::size_t skipped = 0;
        while (next < size) {
            const std::size_t end = text_.find(line_end, next, size);
            if (end == size || text_.unit(next) != '"') {
                break;
            }
            const std::size_t name_end = next + 1 + plain_text_length(text_, next + 1, end);
            if (name_end + 2 >= end || text_.unit(name_end) != '"' ||
                text_.unit(name_end + 1) != '=') {
                break;
            }
            const std::size_t data_end = plain_data_end(name_end + 2, end);
            if (data_end == 0) {
                break;
            }
            std::size_t tail = data_end;
            if (line_end == '\n' && tail < end && text_.unit(tail) == '\r') {
                ++tail;
            }
            if (tail != end) {
                break;
            }
            next = end + 1;
            ++skipped;
        }
        if (skipped > 0) {
            lines_.skip(skipped, next);
        }
    }

    // Where the data that begins at `pos` ends when it is certainly valid, before `end`: text
    // between quotes without quote or backslash, or "dword:" and 1 to 8 hex digits; 0 for any
    // other data, which the exact steps check.
    std::size_t plain_data_end(std::size_t pos, std::size_t end) const {
        if (text_.unit(pos) == '"') {
            const std::size_t close = pos + 1 + plain_text_length(text_, pos + 1, end);
            return close < end && text_.unit(close) == '"' ? close + 1 : 0;
        }
        static constexpr std::string_view kDword = "dword:";
        if (pos + kDword.size() >= end || !(TextView(text_, pos, end).starts_with(kDword))) {
            return 0;
        }
        std::size_t digits = pos + kDword.size();
        while (digits < end && digits - pos - kDword.size() < 8 && hex_digit(text_.unit(digits))) {
            ++digits;
        }
        return digits > pos + kDword.size() ? digits : 0;
    }

    // Goes past the lines that follow which are certainly whole lines of hex data continued
    // as exports wrap it: spaces, pairs of hex digits each with its comma, '\\' and the line
    // end (a CR before an LF allowed). For each such line the exact steps of hex_bytes_end would
    // find text (so the file does not end there), no statement's first character, and after
    // the blanks are trimmed a run that hex_segment takes whole, adding its bytes and leaving
    // the next byte expected and the data continued: the same as skipping it here. Any other
    // line, or a file that ends early, is left to those steps, and so are its errors.
    void skip_whole_continuation_lines(std::size_t& bytes) {
        const std::size_t size = text_.size();
        const char32_t line_end = text_.line_end();
        std::size_t next = lines_.position();
        std::size_t skipped = 0;
        for (;;) {
            std::size_t pos = next;
            while (pos < size && text_.unit(pos) == ' ') {
                ++pos;
            }
            const std::size_t run = hex_pattern_length(text_, pos, size);
            if (run == 0 || run % 3 != 0) {
                break;
            }
            std::size_t end = pos + run;
            if (end >= size || text_.unit(end) != '\\') {
                break;
            }
            ++end;
            if (line_end == '\n' && end < size && text_.unit(end) == '\r') {
                ++end;
            }
            if (end >= size || text_.unit(end) != line_end) {
                break;
            }
            bytes += run / 3;
            next = end + 1;
            ++skipped;
        }
        if (skipped > 0) {
            lines_.skip(skipped, next);
        }
    }

    // Counts the bytes of one line of hex data into `bytes`.
    void hex_segment(TextView text, std::size_t& bytes, bool& expect_byte) const {
        std::size_t pos = 0;
        for (;;) {
            if (expect_byte) {
                pos = hex_run_end(text, pos, bytes);
            }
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
            ++bytes;
            pos += 2;
            expect_byte = false;
        }
    }

    // Where the first quote or backslash from `pos` is: the text between quotes is mostly
    // plain.
    std::size_t plain_run_end(TextView text, std::size_t pos) const {
        return pos + plain_text_length(text_, text.begin() + pos, text.end());
    }

    // The usual run, "xx,xx,...", from `pos`: a byte and its comma at a time, on the file's
    // bytes (megabytes of them in an export's binary values); the same steps as hex_segment's
    // one by one. Where the run stops; `bytes` counts the bytes it took.
    std::size_t hex_run_end(TextView text, std::size_t pos, std::size_t& bytes) const {
        if (line_check_ == RegLineCheck::kFast) {
            const std::size_t pairs = hex_pattern_length(text_, text.begin() + pos, text.end()) / 3;
            bytes += pairs;
            return pos + 3 * pairs;
        }
        const std::uint8_t* data = text_.body().data();
        const std::size_t begin = text.begin();
        const std::size_t size = text.size();
        static constexpr auto kHex = [] {
            std::array<bool, 256> table{};
            for (unsigned c = 0; c < 256; ++c) {
                table[c] = hex_digit(c).has_value();
            }
            return table;
        }();
        const auto hex = [](std::uint8_t c) { return kHex[c]; };
        if (text_.encoding() == RegTextEncoding::kUtf16Le) {
            // Each unit's high byte must be 0: an ASCII character.
            const auto ascii_hex = [&](std::size_t i) {
                return data[2 * (begin + i) + 1] == 0 && hex(data[2 * (begin + i)]);
            };
            while (pos + 2 < size && data[2 * (begin + pos + 2)] == ',' &&
                   data[2 * (begin + pos + 2) + 1] == 0 && ascii_hex(pos) && ascii_hex(pos + 1)) {
                ++bytes;
                pos += 3;
            }
            return pos;
        }
        const std::uint8_t* units = data + begin;
        while (pos + 2 < size && units[pos + 2] == ',' && hex(units[pos]) && hex(units[pos + 1])) {
            ++bytes;
            pos += 3;
        }
        return pos;
    }

    const RegText& text_;
    Lines lines_;
    Format format_ = Format::kVersion5;
    RegFile* file_ = nullptr;
    bool in_key_ = false;              // a key line came before
    RegFileValues* values_ = nullptr;  // where value lines go when a key's body is read again
    RegLineCheck line_check_ = RegLineCheck::kFast;
};

}  // namespace

void read_key_values(const RegText& text, const RegKeyLine& line, RegFileValues& values) {
    Parser(text, line.body_begin, line.regedit4, &values).read_body();
}

RegValueEntry read_value_line(const RegText& text, std::size_t line_begin, bool regedit4) {
    return Parser(text, line_begin, regedit4).read_value();
}

namespace {

void check_size(std::size_t size) {
    if (size > kMaxRegFileBytes) {
        throw RegFileError({}, 0, "the file is larger than 64 MiB, the most this tool reads");
    }
}

}  // namespace

namespace {

template <typename Bytes>
RegFile parse(Bytes bytes, RegLineCheck line_check) {
    check_size(bytes.size());
    RegFile file(std::move(bytes));
    Parser(file, line_check).parse();
    return file;
}

}  // namespace

RegFile parse_reg_file(std::vector<std::uint8_t> bytes, RegLineCheck line_check) {
    return parse(std::move(bytes), line_check);
}

RegFile parse_reg_file(FileBuffer bytes, RegLineCheck line_check) {
    return parse(std::move(bytes), line_check);
}

RegFile parse_reg_file(std::span<const std::uint8_t> bytes, RegLineCheck line_check) {
    check_size(bytes.size());
    FileBuffer copy(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.data());
    copy.set_size(bytes.size());
    return parse(std::move(copy), line_check);
}

}  // namespace hmr
