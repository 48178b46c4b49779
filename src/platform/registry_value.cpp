#include "platform/registry_value.h"

#include <utility>
#include <vector>

#include "text/unicode.h"

namespace hmr {

namespace {

std::uint64_t little_endian(std::span<const std::uint8_t> data) {
    std::uint64_t value = 0;
    for (std::size_t i = data.size(); i-- > 0;) {
        value = (value << 8) | data[i];
    }
    return value;
}

std::vector<char16_t> utf16le_units(std::span<const std::uint8_t> data) {
    std::vector<char16_t> units(data.size() / 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    return units;
}

}  // namespace

std::optional<std::string> decode_registry_value(std::uint32_t type,
                                                 std::span<const std::uint8_t> data) {
    switch (type) {
        case kRegSz:
        case kRegExpandSz:
            return utf16_to_utf8(utf16le_units(data));
        case kRegDword:
            if (data.size() != 4) {
                return std::nullopt;
            }
            return std::to_string(little_endian(data));
        case kRegQword:
            if (data.size() != 8) {
                return std::nullopt;
            }
            return std::to_string(little_endian(data));
        default:
            return std::nullopt;
    }
}

std::optional<std::vector<std::string>> decode_registry_strings(
    std::uint32_t type, std::span<const std::uint8_t> data) {
    switch (type) {
        case kRegSz:
        case kRegExpandSz:
        case kRegMultiSz: {
            const std::vector<char16_t> units = utf16le_units(data);
            std::vector<std::string> strings;
            const std::span<const char16_t> all(units);
            std::size_t start = 0;
            for (std::size_t i = 0; i <= units.size(); ++i) {
                if (i == units.size() || units[i] == 0) {
                    if (i > start) {
                        strings.push_back(utf16_to_utf8(all.subspan(start, i - start)));
                    }
                    start = i + 1;
                }
            }
            return strings;
        }
        case kRegDword:
        case kRegQword: {
            std::optional<std::string> number = decode_registry_value(type, data);
            if (!number) {
                return std::nullopt;
            }
            return std::vector<std::string>{std::move(*number)};
        }
        default:
            return std::nullopt;
    }
}

}  // namespace hmr
