#include "regfile/reg_file.h"

#include <algorithm>

namespace hmr {

namespace {

char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool starts_with_folded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return fold(a) == fold(b); });
}

}  // namespace

bool RegistryNameLess::operator()(std::string_view a, std::string_view b) const {
    // Paths in an export share long prefixes: equal bytes are skipped before any folding.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        const auto x = static_cast<unsigned char>(fold(a[i]));
        const auto y = static_cast<unsigned char>(fold(b[i]));
        if (x != y) {
            return x < y;
        }
    }
    return a.size() < b.size();
}

RegFileValues& RegFile::open_key(std::string_view path) {
    if (const auto it = keys_.find(path); it != keys_.end()) {
        return it->second;
    }
    return keys_.emplace(std::string(path), RegFileValues{}).first->second;
}

void RegFile::delete_key(std::string_view path) {
    if (const auto it = keys_.find(path); it != keys_.end()) {
        keys_.erase(it);
    }
    // The keys below share the prefix "path\", so they sit next to each other in the order.
    const std::string below = std::string(path) + '\\';
    auto it = keys_.lower_bound(below);
    while (it != keys_.end() && starts_with_folded(it->first, below)) {
        it = keys_.erase(it);
    }
}

const RegFileValues* RegFile::find_key(std::string_view path) const {
    const auto it = keys_.find(path);
    return it == keys_.end() ? nullptr : &it->second;
}

}  // namespace hmr
