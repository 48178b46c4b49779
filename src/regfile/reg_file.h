// The keys and values that a .reg file leaves behind when it is applied to an empty registry:
// each value keeps its registry type and its data exactly as the registry would store it, so
// reading it back goes through the same decoding as a live registry read.
//
// The file's bytes stay with it: a key is kept as where its line is, a value as where its name
// and data are spelled in the text, and both are decoded when read. Reading a file then costs
// the file and a few bytes per key line, not the decoded form of everything in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_buffer.h"
#include "regfile/reg_text_encoding.h"
#include "regfile/reg_value_spelling.h"

namespace hmr {

struct RegFileValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;

    friend bool operator==(const RegFileValue&, const RegFileValue&) = default;
};

// Orders names the way the registry matches them: ASCII letters without regard to case.
// Other characters must match exactly (the registry also folds non-ASCII letters, which no key
// or value that detection reads has).
struct RegistryNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// A key's own values, in name order; the default value has the empty name. A value is kept as
// where its name begins in its line (4 bytes), and its name and data are read from the line
// when needed.
class RegFileValues final {
public:
    explicit RegFileValues(const RegText& text) : text_(&text) {}

    // Sets the value of the value line whose name begins at unit `name_begin` (after the
    // opening quote, or after the '@' of the default value), or removes it for "Name"=-; a
    // later line for a name wins over an earlier one. `regedit4`: the line is read as in a
    // REGEDIT4 file (hex(N) strings in 8-bit text).
    void add(std::size_t name_begin, bool regedit4);

    // Said when the file moves on to another key; this one may still come back.
    void leave();

    // Settles what add() left: one entry per name, in name order. Needed before reading.
    void settle();

    // How many entries the settlings have gone over, all added up: it stays proportional to
    // the entries added, however often the file comes back to the key.
    std::size_t entries_settled() const { return entries_settled_; }

    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    bool contains(std::string_view name) const { return find_entry(name).has_value(); }

    // The value named `name` in any letter case; nothing when there is none or when its data
    // would take more than `max_bytes`.
    std::optional<RegFileValue> find(
        std::string_view name,
        std::size_t max_bytes = std::numeric_limits<std::size_t>::max()) const;

    // The value named `name` in any letter case with its data cut to its first `max_bytes`
    // bytes (value_data_head); nothing when there is none.
    std::optional<RegFileValue> find_head(std::string_view name, std::size_t max_bytes) const;

    // The same, for a value that must be there: throws std::out_of_range otherwise.
    RegFileValue at(std::string_view name) const;

    // The name and the value at `index` in name order.
    std::string name(std::size_t index) const;
    RegFileValue value(std::size_t index) const;

    friend bool operator==(const RegFileValues& a, const RegFileValues& b);

private:
    // Where a name begins, with its line's REGEDIT4 mark in the top bit (the text has fewer
    // than 2^31 units).
    static constexpr std::uint32_t kRegedit4Bit = std::uint32_t{1} << 31;

    RegValueEntry entry(std::uint32_t line) const;
    RegValueEntry name_of(std::uint32_t line) const;
    bool deletes(std::uint32_t value, std::uint32_t name_end) const;
    std::optional<RegValueEntry> find_entry(std::string_view name) const;
    RegFileValue decode(const RegValueEntry& entry, std::size_t max_bytes) const;

    const RegText* text_;
    std::vector<std::uint32_t> values_;
    std::size_t settled_ = 0;  // values_[0, settled_) are in name order, one per name
    std::size_t entries_settled_ = 0;
};

// The five root keys, by their full names and the abbreviations a key line may use instead.
struct RegRootKey {
    std::string_view name;
    std::string_view abbreviation;
};

inline constexpr std::array<RegRootKey, 5> kRegRootKeys{{
    {"HKEY_LOCAL_MACHINE", "HKLM"},
    {"HKEY_CURRENT_USER", "HKCU"},
    {"HKEY_CLASSES_ROOT", "HKCR"},
    {"HKEY_USERS", "HKU"},
    {"HKEY_CURRENT_CONFIG", "HKCC"},
}};

// One [KEY] or [-KEY] line of a parsed file, as where its path is spelled: 20 bytes whatever
// the path's length, so that a file of millions of tiny keys costs little beside its bytes.
struct RegKeyLine {
    std::uint32_t rest_begin = 0;  // the path after its root's name: "\SOFTWARE\X", or empty
    std::uint32_t rest_end = 0;    // without the backslashes that end the path
    std::uint32_t body_begin = 0;  // the first unit of the line after the key line
    std::uint32_t hash = 0;        // reg_key_path_hash of the path in its canonical form
    std::uint8_t root = 0;         // index in kRegRootKeys
    bool deletion = false;         // [-KEY]
    bool regedit4 = false;         // the body's hex(N) strings are 8-bit text (REGEDIT4)
};

// A hash of a key path's UTF-8 bytes that does not depend on the letter case of its ASCII
// letters, as RegistryNameLess compares them.
class RegKeyPathHash {
public:
    void add(std::string_view utf8);
    void add(char32_t code_point) {
        if (code_point < 0x80) {
            add_byte(static_cast<unsigned char>(code_point));
        } else {
            add_beyond_ascii(code_point);
        }
    }
    std::uint32_t value() const { return hash_; }

private:
    void add_byte(unsigned char byte) {
        const unsigned char folded = byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
        hash_ = (hash_ ^ folded) * 16777619u;
    }
    void add_beyond_ascii(char32_t code_point);

    std::uint32_t hash_ = 2166136261u;
};

std::uint32_t reg_key_path_hash(std::string_view utf8_path);

// A parsed file: its bytes, and where each key line is. A key's values are found in the text
// when the key is asked for (find_key), so keys the program never asks for cost only their
// RegKeyLine: no path is decoded and no value is looked at again.
//
// The keys asked for are kept once made, in the file: a RegFile is read by one thread at a time.
class RegFile final {
public:
    using Keys = std::map<std::string, RegFileValues, RegistryNameLess>;

    // A file with no keys.
    RegFile();

    // The file whose bytes these are, with no keys yet. Throws RegFileError for text that is not
    // in an encoding this reader understands (see identify_reg_file_text).
    explicit RegFile(std::vector<std::uint8_t> bytes);
    explicit RegFile(FileBuffer bytes);

    RegFile(RegFile&&) noexcept;
    RegFile& operator=(RegFile&&) noexcept;
    ~RegFile();

    // The checked text of the file; its values refer to it.
    const RegText& text() const { return source_->text; }

    // Adds the next key line of the file, in the file's order (the parser's part).
    void add_key_line(const RegKeyLine& line) { key_lines_.push_back(line); }

    // The key at `path` (e.g. "HKEY_LOCAL_MACHINE\SOFTWARE\X") in any letter case, as the file
    // leaves it when applied to an empty registry; nothing when the file does not hold the key.
    const RegFileValues* find_key(std::string_view path) const;

    // The paths of the keys below `path` (the key itself not counted), in key order, each as
    // the file first spells it; a key deleted later in the file is not among them.
    std::vector<std::string> key_paths_below(std::string_view path) const;

    // Every key of the file with its values, made when first asked for: for tools that look at
    // a whole file (the tests, the fuzzers). The program's own queries never ask for it.
    const Keys& keys() const;

    // How many key objects (with their values) the file has made so far: the keys asked for,
    // and every key once keys() was called.
    std::size_t keys_made() const;

    // The same keys and values, however each file spells them.
    friend bool operator==(const RegFile& a, const RegFile& b) { return a.keys() == b.keys(); }

private:
    // On the heap, so that the text stays where the values point when the file is moved.
    struct Source {
        explicit Source(FileBuffer file_bytes);
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;
        ~Source();
        FileBuffer bytes;
        RegText text;
    };

    std::string canonical_path(const RegKeyLine& line) const;
    const RegFileValues* find_key_once(std::string_view path) const;

    std::unique_ptr<const Source> source_;
    // A deque grows without moving what it holds: no second copy of millions of lines while
    // it grows.
    std::deque<RegKeyLine> key_lines_;
    // The keys asked for, by the path asked for; nullptr for a key the file does not hold.
    // Hashed: a lookup hashes the path once and compares it once, where a walk down a tree
    // compares it with several paths that share its long prefix.
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const { return reg_key_path_hash(path); }
    };
    struct PathEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    mutable std::unordered_map<std::string, std::unique_ptr<RegFileValues>, PathHash, PathEqual>
        asked_;
    // The key asked for last, by its path spelled as asked: detection asks for one key's values
    // many times in a row, and comparing bytes is cheaper than a walk down the map.
    mutable std::string last_asked_path_;
    mutable const RegFileValues* last_asked_ = nullptr;
    mutable std::unique_ptr<Keys> all_;
};

// The parser's part, on text it has checked: the value lines of the key line `line` into
// `values`; the value of the value line that begins at unit `line_begin`.
void read_key_values(const RegText& text, const RegKeyLine& line, RegFileValues& values);
RegValueEntry read_value_line(const RegText& text, std::size_t line_begin, bool regedit4);

}  // namespace hmr
