// The keys and values that a .reg file leaves behind when it is applied to an empty registry:
// each value keeps its registry type and its data exactly as the registry would store it, so
// reading it back goes through the same decoding as a live registry read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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

// A key's own values by name; the default value has the empty name.
using RegFileValues = std::map<std::string, RegFileValue, RegistryNameLess>;

class RegFile {
public:
    using Keys = std::map<std::string, RegFileValues, RegistryNameLess>;

    // The key at `path` (e.g. "HKEY_LOCAL_MACHINE\SOFTWARE\X"), created when new; a later
    // spelling of an existing path in another letter case finds the same key.
    RegFileValues& open_key(std::string_view path);

    // Removes the key at `path` and every key below it.
    void delete_key(std::string_view path);

    // Nothing when the file does not hold the key.
    const RegFileValues* find_key(std::string_view path) const;

    const Keys& keys() const { return keys_; }

    friend bool operator==(const RegFile&, const RegFile&) = default;

private:
    Keys keys_;
};

}  // namespace hmr
