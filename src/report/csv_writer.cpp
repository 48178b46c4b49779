#include "report/csv_writer.h"

#include <algorithm>
#include <cstddef>

#include "text/bounded_text.h"
#include "text/escaped_text.h"

namespace hmr {

namespace {

// Spaces before the sign count too: LibreOffice's "Trim spaces" import option (and a reader
// that drops the quotes) turns " =1+1" into a formula, while a full-width "\uff1d" or a
// no-break space before "=" stays text in every import mode.
bool starts_like_a_formula(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    if (text.empty()) {
        return false;
    }
    switch (text.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return true;
        default:
            return false;
    }
}

// Escapes what a terminal acts on, but keeps TAB, CR and LF as themselves: inside quotes they
// are part of the value, and every CSV reader takes them so.
std::string visible_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\t' || text[i] == '\r' || text[i] == '\n') {
            out += escape_control_characters(text.substr(start, i - start));
            if (i < text.size()) {
                out += text[i];
            }
            start = i + 1;
        }
    }
    return out;
}

// Printable ASCII short enough to be shown whole, as nearly every cell of a fleet's rows is:
// neither bounding nor escaping changes it.
bool is_shown_as_it_is(std::string_view text) {
    return text.size() <= kMaxShownCharacters &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

std::string csv_cell(std::string_view text) {
    std::string value = starts_like_a_formula(text) ? "'" : "";
    if (is_shown_as_it_is(text)) {
        value += text;
    } else {
        value += visible_text(bounded_label(std::string(text)));
    }
    // Every cell quoted, even where nothing needs it: readers that guess the quote character
    // from the first rows then cannot guess "none" and split a later cell at its comma.
    std::string quoted = "\"";
    quoted.reserve(value.size() + 2);
    for (const char c : value) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

void CsvWriter::write_row(std::span<const std::string> cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i != 0) {
            line += ',';
        }
        line += csv_cell(cells[i]);
    }
    line += "\r\n";
    out_ << line;
}

}  // namespace hmr
