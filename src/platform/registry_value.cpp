#include "platform/registry_value.h"

#include <utility>
#include <vector>

namespace hmr {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high_surrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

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

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string utf16_to_utf8(std::span<const char16_t> units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u == 0) {
            break;
        }
        if (is_high_surrogate(u) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (static_cast<char32_t>(units[i + 1]) - 0xDC00);
            append_utf8(out, cp);
            ++i;
        } else if (is_high_surrogate(u) || is_low_surrogate(u)) {
            append_utf8(out, kReplacement);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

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
