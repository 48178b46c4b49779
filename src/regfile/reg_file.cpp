#include "regfile/reg_file.h"
#include "regfile/file_bytes.h"
#include "regfile/reg_text_runs.h"
#include "text/ascii.h"
#include "text/unicode.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace hmr {

bool RegistryNameLess::operator()(std::string_view a, std::string_view b) const {
    // Paths in an export share long prefixes: equal bytes are skipped before any folding.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        const auto x = static_cast<unsigned char>(ascii_lower(a[i]));
        const auto y = static_cast<unsigned char>(ascii_lower(b[i]));
        if (x != y) {
            return x < y;
        }
    }
    return a.size() < b.size();
}

void RegFileValues::add(std::size_t name_begin, bool regedit4) {
    values_.push_back(static_cast<std::uint32_t>(name_begin) | (regedit4 ? kRegedit4Bit : 0));
    // Settling as often as the entries double keeps a file that sets or deletes the same few
    // names over and over from piling up entries, at a cost that stays proportional.
    if (values_.size() - settled_ >= settled_ + 16) {
        settle();
    }
}

void RegFileValues::leave() {
    // A key left for good (the usual case) is settled at once, so that it takes no more room
    // than it needs. A key that comes back again and again adds a few entries each time:
    // settling it at every visit would go over all of its entries each time, so it waits until
    // what came since is as many as what is settled, which keeps the cost proportional.
    const std::size_t added = values_.size() - settled_;
    if (added > 0 && added >= settled_) {
        settle();
    }
}

RegValueEntry RegFileValues::entry(std::uint32_t value) const {
    // The line begins after the line end before the name: only blanks, a byte-order mark and
    // the opening quote or '@' stand between.
    const RegText& text = *text_;
    std::size_t line = value & ~kRegedit4Bit;
    while (line > 0 && text.unit(line - 1) != text.line_end()) {
        --line;
    }
    return read_value_line(text, line, (value & kRegedit4Bit) != 0);
}

bool RegFileValues::deletes(std::uint32_t value, std::uint32_t name_end) const {
    // The parser let through no other data that begins with '-' than "-" alone: the value line
    // deletes its value when the first character after the '=' is a '-'.
    const RegText& text = *text_;
    const std::size_t name_begin = value & ~kRegedit4Bit;
    std::size_t pos = text.unit(name_begin - 1) == '@' ? name_end : name_end + 1;
    const auto skip_blanks = [&] {
        while (pos < text.size() &&
               (text.unit(pos) == ' ' || text.unit(pos) == '\t' || text.unit(pos) == '\r')) {
            ++pos;
        }
    };
    skip_blanks();
    ++pos;  // the '='
    skip_blanks();
    return pos < text.size() && text.unit(pos) == '-';
}

RegValueEntry RegFileValues::name_of(std::uint32_t value) const {
    const RegText& text = *text_;
    RegValueEntry name;
    name.name_begin = value & ~kRegedit4Bit;
    name.name_end = name.name_begin;
    if (text.unit(name.name_begin - 1) == '@') {
        return name;
    }
    // Up to the closing quote; the parser let through only \\ and \" as escapes.
    for (;;) {
        name.name_end +=
            static_cast<std::uint32_t>(plain_text_length(text, name.name_end, text.size()));
        if (text.unit(name.name_end) == '"') {
            return name;
        }
        name.name_end += 2;
    }
}

void RegFileValues::settle() {
    if (settled_ == values_.size()) {
        return;
    }
    const RegText& text = *text_;
    // Each line with where its name is, for the time of the sorting: a comparison then reads
    // the names alone, not their lines.
    struct Named {
        std::uint32_t value;  // as values_ holds it
        std::uint32_t name_end;
    };
    const auto name = [](const Named& named) {
        RegValueEntry entry;
        entry.name_begin = named.value & ~kRegedit4Bit;
        entry.name_end = named.name_end;
        return entry;
    };
    std::vector<Named> named;
    named.reserve(values_.size());
    for (const std::uint32_t value : values_) {
        named.push_back({value, name_of(value).name_end});
    }
    values_.clear();
    values_.shrink_to_fit();
    // By name, and of lines for one name in the file's order (where they begin): the one the
    // file gives last comes last. In place, as the lines are: no third copy of them.
    std::sort(named.begin(), named.end(), [&](const Named& a, const Named& b) {
        const int order = compare_value_names(text, name(a), name(b));
        return order != 0 ? order < 0 : (a.value & ~kRegedit4Bit) < (b.value & ~kRegedit4Bit);
    });
    entries_settled_ += named.size();
    std::size_t kept = 0;
    for (auto it = named.begin(); it != named.end();) {
        auto last = it;
        auto next = std::next(it);
        while (next != named.end() && compare_value_names(text, name(*it), name(*next)) == 0) {
            last = next++;
        }
        if (!deletes(last->value, last->name_end)) {
            named[kept++] = *last;
        }
        it = next;
    }
    values_.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        values_.push_back(named[i].value);
    }
    settled_ = values_.size();
}

std::optional<RegValueEntry> RegFileValues::find_entry(std::string_view name) const {
    const RegText& text = *text_;
    const auto it = std::lower_bound(values_.begin(), values_.end(), name,
                                     [&](std::uint32_t line, std::string_view key) {
                                         return compare_value_name(text, name_of(line), key) < 0;
                                     });
    if (it == values_.end() || compare_value_name(text, name_of(*it), name) != 0) {
        return std::nullopt;
    }
    return entry(*it);
}

RegFileValue RegFileValues::decode(const RegValueEntry& entry, std::size_t max_bytes) const {
    auto data = value_data(*text_, entry, max_bytes);
    return {entry.type, data ? std::move(*data) : std::vector<std::uint8_t>{}};
}

std::optional<RegFileValue> RegFileValues::find(std::string_view name,
                                                std::size_t max_bytes) const {
    const auto entry = find_entry(name);
    if (!entry) {
        return std::nullopt;
    }
    auto data = value_data(*text_, *entry, max_bytes);
    if (!data) {
        return std::nullopt;
    }
    return RegFileValue{entry->type, std::move(*data)};
}

std::optional<RegFileValue> RegFileValues::find_head(std::string_view name,
                                                     std::size_t max_bytes) const {
    const auto entry = find_entry(name);
    if (!entry) {
        return std::nullopt;
    }
    return RegFileValue{entry->type, value_data_head(*text_, *entry, max_bytes)};
}

RegFileValue RegFileValues::at(std::string_view name) const {
    const auto entry = find_entry(name);
    if (!entry) {
        throw std::out_of_range("no value of that name");
    }
    return decode(*entry, std::numeric_limits<std::size_t>::max());
}

std::string RegFileValues::name(std::size_t index) const {
    return value_name(*text_, name_of(values_.at(index)));
}

RegFileValue RegFileValues::value(std::size_t index) const {
    return decode(entry(values_.at(index)), std::numeric_limits<std::size_t>::max());
}

bool operator==(const RegFileValues& a, const RegFileValues& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.name(i) != b.name(i) || a.value(i) != b.value(i)) {
            return false;
        }
    }
    return true;
}

namespace {

// The bytes of a key line's path in its canonical form (the root's full name, then the rest as
// UTF-8), one by one, without making the path.
class CanonicalPathBytes {
public:
    CanonicalPathBytes(const RegText& text, const RegKeyLine& line)
        : text_(text),
          root_(kRegRootKeys[line.root].name),
          pos_(line.rest_begin),
          end_(line.rest_end) {}

    bool next(unsigned char& byte) {
        if (root_pos_ < root_.size()) {
            byte = static_cast<unsigned char>(root_[root_pos_++]);
            return true;
        }
        if (buffered_pos_ == buffered_.size()) {
            if (pos_ >= end_) {
                return false;
            }
            // ASCII, nearly every unit of a path, is its own UTF-8 byte.
            if (const char32_t unit = text_.unit(pos_); unit < 0x80) {
                ++pos_;
                byte = static_cast<unsigned char>(unit);
                return true;
            }
            buffered_.clear();
            buffered_pos_ = 0;
            append_utf8(buffered_, text_.next_code_point(pos_));
        }
        byte = static_cast<unsigned char>(buffered_[buffered_pos_++]);
        return true;
    }

private:
    const RegText& text_;
    std::string_view root_;
    std::size_t root_pos_ = 0;
    std::size_t pos_;
    std::size_t end_;
    std::string buffered_;  // one code point's UTF-8: short enough to stay in the string itself
    std::size_t buffered_pos_ = 0;
};

// How a key line's path stands to a path asked about, letters compared without regard to case.
enum class PathRelation {
    kSame,
    kBelow,  // the line's key is below the path asked about
    kAbove,  // the path asked about is below the line's key
    kApart,
};

PathRelation relate(CanonicalPathBytes line_path, std::string_view asked) {
    std::size_t i = 0;
    unsigned char byte = 0;
    for (;; ++i) {
        const bool more = line_path.next(byte);
        if (!more) {
            return i == asked.size()  ? PathRelation::kSame
                   : asked[i] == '\\' ? PathRelation::kAbove
                                      : PathRelation::kApart;
        }
        if (i == asked.size()) {
            return byte == '\\' ? PathRelation::kBelow : PathRelation::kApart;
        }
        if (ascii_lower(static_cast<char>(byte)) != ascii_lower(asked[i])) {
            return PathRelation::kApart;
        }
    }
}

// The same for a path whose units are all ASCII, as nearly every key's is, on the file's own
// units: the root's name is ASCII and each ASCII unit is its own byte. Non-ASCII units are left
// to the form above.
template <typename Unit>
std::optional<PathRelation> relate_ascii(const RegText& text, Unit unit, const RegKeyLine& line,
                                         std::string_view asked) {
    const std::string_view root = kRegRootKeys[line.root].name;
    // A path asked about that is shorter than the root's name, or another, is apart: no root's
    // name holds a backslash.
    if (asked.size() < root.size() || !starts_with_ignoring_ascii_case(asked, root)) {
        return PathRelation::kApart;
    }
    // The units that spell the path asked about byte for byte, many at a time.
    const std::size_t same =
        ascii_match_length(text, line.rest_begin, line.rest_end, asked.substr(root.size()));
    std::size_t i = root.size() + same;
    for (std::size_t pos = line.rest_begin + same; pos < line.rest_end; ++pos, ++i) {
        const char32_t c = unit(pos);
        if (c >= 0x80) {
            return std::nullopt;
        }
        // The same byte first: paths asked for are spelled as exports spell them.
        if (i < asked.size() && c == static_cast<unsigned char>(asked[i])) {
            continue;
        }
        const char byte = static_cast<char>(c);
        if (i == asked.size()) {
            return byte == '\\' ? PathRelation::kBelow : PathRelation::kApart;
        }
        if (ascii_lower(byte) != ascii_lower(asked[i])) {
            return PathRelation::kApart;
        }
    }
    return i == asked.size()  ? PathRelation::kSame
           : asked[i] == '\\' ? PathRelation::kAbove
                              : PathRelation::kApart;
}

PathRelation relate(const RegText& text, const RegKeyLine& line, std::string_view asked) {
    const std::uint8_t* body = text.body().data();
    const std::optional<PathRelation> ascii =
        text.encoding() == RegTextEncoding::kUtf16Le
            ? relate_ascii(
                  text,
                  [body](std::size_t pos) {
                      return static_cast<char32_t>(body[2 * pos] | (body[2 * pos + 1] << 8));
                  },
                  line, asked)
            : relate_ascii(
                  text, [body](std::size_t pos) { return char32_t{body[pos]}; }, line, asked);
    return ascii ? *ascii : relate(CanonicalPathBytes(text, line), asked);
}

// What a key line does to the keys made so far: [-KEY] removes the key and every key below it.
void erase_key_and_below(RegFile::Keys& keys, std::string_view path) {
    if (const auto it = keys.find(path); it != keys.end()) {
        keys.erase(it);
    }
    // The keys below share the prefix "path\", so they sit next to each other in the order.
    const std::string below = std::string(path) + '\\';
    auto it = keys.lower_bound(below);
    while (it != keys.end() && starts_with_ignoring_ascii_case(it->first, below)) {
        it = keys.erase(it);
    }
}

}  // namespace

void RegKeyPathHash::add(std::string_view utf8) {
    for (const char c : utf8) {
        add_byte(static_cast<unsigned char>(c));
    }
}

void RegKeyPathHash::add_beyond_ascii(char32_t code_point) {
    std::string utf8;
    append_utf8(utf8, code_point);
    add(utf8);
}

bool RegFile::PathEqual::operator()(std::string_view a, std::string_view b) const {
    return equals_ignoring_ascii_case(a, b);
}

std::uint32_t reg_key_path_hash(std::string_view utf8_path) {
    RegKeyPathHash hash;
    hash.add(utf8_path);
    return hash.value();
}

RegFile::Source::Source(FileBuffer file_bytes)
    : bytes(std::move(file_bytes)), text(identify_reg_file_text(bytes.bytes())) {}

RegFile::Source::~Source() {
    recycle_file_bytes(std::move(bytes));
}

namespace {

FileBuffer buffer_of(const std::vector<std::uint8_t>& bytes) {
    FileBuffer buffer(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer.data());
    buffer.set_size(bytes.size());
    return buffer;
}

}  // namespace

RegFile::RegFile() : RegFile(FileBuffer(0)) {}

RegFile::RegFile(std::vector<std::uint8_t> bytes) : RegFile(buffer_of(bytes)) {}

RegFile::RegFile(FileBuffer bytes) : source_(std::make_unique<const Source>(std::move(bytes))) {}

RegFile::RegFile(RegFile&&) noexcept = default;
RegFile& RegFile::operator=(RegFile&&) noexcept = default;
RegFile::~RegFile() = default;

std::string RegFile::canonical_path(const RegKeyLine& line) const {
    std::string path;
    CanonicalPathBytes bytes(text(), line);
    unsigned char byte = 0;
    while (bytes.next(byte)) {
        path += static_cast<char>(byte);
    }
    return path;
}

const RegFileValues* RegFile::find_key(std::string_view path) const {
    if (last_asked_path_ == path && !last_asked_path_.empty()) {
        return last_asked_;
    }
    const RegFileValues* key = find_key_once(path);
    last_asked_path_ = path;
    last_asked_ = key;
    return key;
}

const RegFileValues* RegFile::find_key_once(std::string_view path) const {
    if (const auto it = asked_.find(path); it != asked_.end()) {
        return it->second.get();
    }
    // The file applied in its order, but only the lines that touch this key: its own, which
    // add their values, and the deletions of it or of a key above it, which take them away.
    const std::uint32_t hash = reg_key_path_hash(path);
    std::unique_ptr<RegFileValues> key;
    for (const RegKeyLine& line : key_lines_) {
        if (line.deletion) {
            const PathRelation relation = relate(text(), line, path);
            if (relation == PathRelation::kSame || relation == PathRelation::kAbove) {
                key.reset();
            }
            continue;
        }
        if (line.hash != hash || relate(text(), line, path) != PathRelation::kSame) {
            continue;
        }
        if (!key) {
            key = std::make_unique<RegFileValues>(text());
        }
        read_key_values(text(), line, *key);
        key->leave();
    }
    if (key) {
        key->settle();
    }
    return asked_.emplace(std::string(path), std::move(key)).first->second.get();
}

std::vector<std::string> RegFile::key_paths_below(std::string_view path) const {
    // The same replay as find_key's, over the keys below `path`, without their values.
    Keys below;
    const RegFileValues no_values(text());
    for (const RegKeyLine& line : key_lines_) {
        const PathRelation relation = relate(text(), line, path);
        if (line.deletion) {
            if (relation == PathRelation::kSame || relation == PathRelation::kAbove) {
                below.clear();
            } else if (relation == PathRelation::kBelow) {
                erase_key_and_below(below, canonical_path(line));
            }
        } else if (relation == PathRelation::kBelow) {
            std::string canonical = canonical_path(line);
            if (below.find(canonical) == below.end()) {
                below.emplace(std::move(canonical), no_values);
            }
        }
    }
    std::vector<std::string> paths;
    paths.reserve(below.size());
    for (auto& [key_path, values] : below) {
        paths.push_back(key_path);
    }
    return paths;
}

const RegFile::Keys& RegFile::keys() const {
    if (all_) {
        return *all_;
    }
    auto keys = std::make_unique<Keys>();
    RegFileValues* key = nullptr;
    for (const RegKeyLine& line : key_lines_) {
        if (key != nullptr) {
            key->leave();
            key = nullptr;
        }
        std::string path = canonical_path(line);
        if (line.deletion) {
            erase_key_and_below(*keys, path);
            continue;
        }
        auto it = keys->find(path);
        if (it == keys->end()) {
            it = keys->emplace(std::move(path), RegFileValues(text())).first;
        }
        key = &it->second;
        read_key_values(text(), line, *key);
    }
    for (auto& [path, values] : *keys) {
        values.settle();
    }
    all_ = std::move(keys);
    return *all_;
}

std::size_t RegFile::keys_made() const {
    std::size_t made = all_ ? all_->size() : 0;
    for (const auto& [path, key] : asked_) {
        made += key ? 1 : 0;
    }
    return made;
}

}  // namespace hmr
