// Decoding of raw registry data (type code + bytes, as the registry stores it) into the text
// form used by detection. Shared by the Win32 reader and the .reg file reader, and free of
// Windows headers so that it is tested and fuzzed on any platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hmr {

// Registry type codes as winnt.h defines them.
enum RegistryType : std::uint32_t {
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegDwordBigEndian = 5,
    kRegMultiSz = 7,
    kRegQword = 11,
};

// REG_SZ / REG_EXPAND_SZ: UTF-16LE up to the first NUL, converted to UTF-8 (unpaired
// surrogates become U+FFFD, an odd trailing byte is dropped). REG_DWORD / REG_QWORD: the
// little-endian number as decimal digits; a size other than 4 or 8 bytes is unreadable.
// Every other type is unreadable.
std::optional<std::string> decode_registry_value(std::uint32_t type,
                                                 std::span<const std::uint8_t> data);

// The most bytes of one value that a read of strings takes; a longer value is unreadable. The
// values read so (short lists of names) are a few hundred bytes.
inline constexpr std::size_t kMaxRegistryStringsBytes = std::size_t{64} * 1024;

// A value as a list of strings, for values whose writers store a list either way:
// REG_MULTI_SZ, REG_SZ and REG_EXPAND_SZ give every NUL-separated string of UTF-16LE text
// (empty strings dropped: a multi-string ends at one); REG_DWORD / REG_QWORD give their
// decimal digits as the one string. Every other type, and a number of another size, is
// unreadable. decode_registry_value keeps treating REG_MULTI_SZ as unreadable.
std::optional<std::vector<std::string>> decode_registry_strings(std::uint32_t type,
                                                                std::span<const std::uint8_t> data);

}  // namespace hmr
