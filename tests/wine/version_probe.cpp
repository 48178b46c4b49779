// Prints the version record of a Windows executable as "Name=value" lines, read back the way
// Explorer's Properties dialog reads it.
//   version_probe.exe FILE
#include <windows.h>
// windows.h first: shellapi.h depends on it.
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? static_cast<std::size_t>(size - 1) : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 2) {
        std::fprintf(stderr, "usage: version_probe FILE\n");
        return 2;
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(argv[1], &handle);
    if (size == 0) {
        std::fprintf(stderr, "no version record (error %u)\n", unsigned{GetLastError()});
        return 1;
    }
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(argv[1], 0, size, data.data())) {
        std::fprintf(stderr, "cannot read the version record\n");
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixed_size = 0;
    if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size) &&
        fixed != nullptr) {
        const auto print = [](const char* name, DWORD most, DWORD least) {
            std::printf("%s=%u.%u.%u.%u\n", name, unsigned{HIWORD(most)}, unsigned{LOWORD(most)},
                        unsigned{HIWORD(least)}, unsigned{LOWORD(least)});
        };
        print("FixedFileVersion", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
        print("FixedProductVersion", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    }
    for (const wchar_t* name :
         {L"FileVersion", L"ProductVersion", L"ProductName", L"CompanyName", L"FileDescription"}) {
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        wchar_t* value = nullptr;
        UINT length = 0;
        if (VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) &&
            value != nullptr) {
            std::printf("%s=%s\n", utf8(name).c_str(), utf8(value).c_str());
        }
    }
    LocalFree(argv);
    return 0;
}
