#include "regfile/reg_file_system.h"

#include <set>
#include <span>
#include <string_view>
#include <utility>

#include "platform/registry_value.h"
#include "platform/system_queries.h"
#include "regfile/file_bytes.h"
#include "regfile/reg_file_parser.h"

namespace hmr {

namespace {

std::string under_local_machine(const std::string& key_path) {
    return std::string("HKEY_LOCAL_MACHINE\\") + key_path;
}

}  // namespace

std::optional<std::string> RegFileSystem::read(const std::string& full_key_path,
                                               const std::string& name) const {
    const RegFileValues* key = file_.find_key(full_key_path);
    if (key == nullptr) {
        return std::nullopt;
    }
    // Only the head of a value is decoded: a hostile export may hold one value of tens of
    // megabytes, and every value read is far shorter than the head.
    const auto value = key->find_head(name, kMaxRegistryReadBytes);
    if (!value) {
        return std::nullopt;
    }
    return decode_registry_value(value->type, value->data);
}

std::optional<std::string> RegFileSystem::read_registry_value(const std::string& key_path,
                                                              const std::string& name) const {
    return read(under_local_machine(key_path), name);
}

std::optional<std::vector<std::string>> RegFileSystem::read_registry_group(
    const std::string& key_path, const std::vector<std::string>& names) const {
    const std::string full_path = under_local_machine(key_path);
    return read_all_or_nothing(names,
                               [&](const std::string& name) { return read(full_path, name); });
}

std::optional<std::vector<std::string>> RegFileSystem::read_registry_strings(
    const std::string& key_path, const std::string& name) const {
    const RegFileValues* key = file_.find_key(under_local_machine(key_path));
    if (key == nullptr) {
        return std::nullopt;
    }
    const auto value = key->find(name, kMaxRegistryStringsBytes);
    if (!value) {
        return std::nullopt;
    }
    return decode_registry_strings(value->type, value->data);
}

std::vector<std::string> RegFileSystem::registry_subkeys(const std::string& key_path,
                                                         NameFilter keep) const {
    const std::string full_path = under_local_machine(key_path);
    std::set<std::string, RegistryNameLess> names;
    std::size_t scanned = 0;
    for (const std::string& path : file_.key_paths_below(full_path)) {
        if (names.size() >= kMaxRegistryNames || scanned++ >= kMaxRegistryNamesScanned) {
            break;
        }
        const std::string_view rest = std::string_view(path).substr(full_path.size() + 1);
        if (const std::string_view name = rest.substr(0, rest.find('\\'));
            !name.empty() && (keep == nullptr || keep(name))) {
            names.emplace(name);
        }
    }
    return {names.begin(), names.end()};
}

std::vector<std::string> RegFileSystem::registry_value_names(const std::string& key_path,
                                                             NameFilter keep) const {
    std::vector<std::string> names;
    if (const RegFileValues* key = file_.find_key(under_local_machine(key_path))) {
        for (std::size_t i = 0;
             i < key->size() && i < kMaxRegistryNamesScanned && names.size() < kMaxRegistryNames;
             ++i) {
            std::string name = key->name(i);
            if (keep == nullptr || keep(name)) {
                names.push_back(std::move(name));
            }
        }
    }
    return names;
}

std::string RegFileSystem::machine_architecture() const {
    return read(kEnvironmentKey, "PROCESSOR_ARCHITECTURE").value_or("");
}

RegFileSystem load_reg_file(const std::string& utf8_path) {
    // The bytes move into the parsed file, which reads its values from them: nothing decoded
    // is held beside the file but what is read.
    RegFile file = [&utf8_path] {
        FileBuffer bytes = read_file_bytes(utf8_path, kMaxRegFileBytes);
        try {
            return parse_reg_file(std::move(bytes));
        } catch (const RegFileError& error) {
            throw error.in_file(utf8_path);
        }
    }();
    const std::string key = under_local_machine(kCurrentVersionKey);
    if (file.find_key(key) == nullptr) {
        throw RegFileError(utf8_path, 0,
                           "the file does not hold the key " + key +
                               " (export it with: reg export \"HKLM\\" + kCurrentVersionKey +
                               "\" FILE)");
    }
    return RegFileSystem(std::move(file));
}

}  // namespace hmr
