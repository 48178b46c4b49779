#include "regfile/reg_file_system.h"

#include <span>
#include <utility>

#include "core/version_detector.h"
#include "platform/registry_value.h"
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
    const auto value = key->find(name);
    if (value == key->end()) {
        return std::nullopt;
    }
    return decode_registry_value(value->second.type, value->second.data);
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

std::string RegFileSystem::machine_architecture() const {
    return read(kEnvironmentKey, "PROCESSOR_ARCHITECTURE").value_or("");
}

RegFileSystem load_reg_file(const std::string& utf8_path) {
    // The raw bytes go as soon as they are parsed: a big file is never held three times.
    RegFile file = [&utf8_path] {
        const std::vector<std::uint8_t> bytes = read_file_bytes(utf8_path, kMaxRegFileBytes);
        try {
            return parse_reg_file(bytes);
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
