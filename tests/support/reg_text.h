// The text of .reg files for tests, in one place: the headers and key line that exports start
// with, and a made-up installation's CurrentVersion values, so that each test states only the
// machine it is about.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hmr::testing {

inline constexpr std::string_view kVersion5 = "Windows Registry Editor Version 5.00\r\n\r\n";
inline constexpr std::string_view kRegedit4 = "REGEDIT4\r\n\r\n";
inline constexpr std::string_view kCurrentVersionLine =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\r\n";

inline std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

// The registry's form of a string value: UTF-16LE with its terminating NUL.
inline std::vector<std::uint8_t> reg_sz(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// The CurrentVersion values that detection reads.
struct RegMachine {
    const char* product_name;
    const char* edition_id;
    const char* display_version;
    const char* build;
    const char* ubr_hex;  // dword digits
};

inline constexpr RegMachine kWindows10Pro22H2{"Windows 10 Pro", "Professional", "22H2", "19045",
                                              "000010dd"};
inline constexpr RegMachine kWindows11Pro24H2{"Windows 10 Pro", "Professional", "24H2", "26100",
                                              "00000a3d"};

// A REGEDIT4 export of the CurrentVersion key holding `m`'s values (ASCII values only).
inline std::string reg_text(const RegMachine& m) {
    return std::string(kRegedit4) + std::string(kCurrentVersionLine) + "\"ProductName\"=\"" +
           m.product_name + "\"\r\n" + "\"EditionID\"=\"" + m.edition_id + "\"\r\n" +
           "\"DisplayVersion\"=\"" + m.display_version + "\"\r\n" + "\"CurrentBuildNumber\"=\"" +
           m.build + "\"\r\n" + "\"UBR\"=dword:" + m.ubr_hex + "\r\n" +
           "\"CurrentVersion\"=\"6.3\"\r\n";
}

}  // namespace hmr::testing
