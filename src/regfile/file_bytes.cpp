#include "regfile/file_bytes.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "regfile/reg_file_error.h"
#include "text/utf8_path.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first: io.h's handle functions need its types.
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hmr {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// An open regular file and its size on disk (0 where the system does not know it, as for the
// files of /proc; the bounded read still holds them to the limit).
struct OpenedFile {
    File file;
    std::uintmax_t size = 0;
};

constexpr const char* kNotARegularFile = "cannot open the file: not a regular file";

std::string reason(int error) {
    if (error == ENOENT) {
        return "the file does not exist";
    }
    return std::generic_category().message(error);
}

[[noreturn]] void throw_cannot_open(const std::string& utf8_path, int error) {
    throw RegFileError(utf8_path, 0, "cannot open the file: " + reason(error));
}

std::string too_large(std::size_t max_bytes) {
    return "the file is larger than " + std::to_string(max_bytes / (1024 * 1024)) +
           " MiB, the most this tool reads";
}

#ifdef _WIN32

bool is_drive_letter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// Whether Windows resolves the name to a device rather than to a file on a drive or a share:
// reserved names in any folder ("CON", "nul.reg" on older releases, "COM1"), pipes and other
// "\\.\" or "\\?\" device paths. The system's own full-path rules decide, so that this follows
// whatever the running release treats as a device. Such a name is never opened: opening a
// pipe connects to its server and opening a serial port raises its control lines.
bool names_a_device(const std::filesystem::path& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return false;  // the open that follows reports the problem with the name
    }
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) {
        return false;
    }
    full.resize(length);
    const bool device_namespace = full.size() >= 4 && full[0] == L'\\' && full[1] == L'\\' &&
                                  (full[2] == L'.' || full[2] == L'?') && full[3] == L'\\';
    if (!device_namespace) {
        return false;
    }
    // "\\?\C:\..." and "\\.\C:\..." name files on a drive; "\\?\UNC\..." files on a share.
    const std::wstring_view rest = std::wstring_view(full).substr(4);
    const bool on_a_drive =
        rest.size() >= 3 && is_drive_letter(rest[0]) && rest[1] == L':' && rest[2] == L'\\';
    const bool on_a_share = rest.size() >= 4 && (rest[0] == L'U' || rest[0] == L'u') &&
                            (rest[1] == L'N' || rest[1] == L'n') &&
                            (rest[2] == L'C' || rest[2] == L'c') && rest[3] == L'\\';
    return !on_a_drive && !on_a_share;
}

OpenedFile open_regular_file(const std::string& utf8_path) {
    const std::filesystem::path path = path_from_utf8(utf8_path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (names_a_device(path) ||
        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
        throw RegFileError(utf8_path, 0, kNotARegularFile);
    }
    errno = 0;
    File file(_wfopen(path.c_str(), L"rb"));
    if (!file) {
        throw_cannot_open(utf8_path, errno);
    }
    // What was opened decides, not what the name showed a moment before: the name may have
    // been replaced in between.
    const int descriptor = _fileno(file.get());
    const HANDLE handle = descriptor >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(descriptor))
                                          : INVALID_HANDLE_VALUE;
    BY_HANDLE_FILE_INFORMATION information{};
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw RegFileError(utf8_path, 0, kNotARegularFile);
    }
    const std::uintmax_t size =
        (std::uintmax_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    return {std::move(file), size};
}

#else

OpenedFile open_regular_file(const std::string& utf8_path) {
    // The type first, so that a pipe, device or folder is not even opened...
    struct stat status {};
    if (::stat(utf8_path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        throw RegFileError(utf8_path, 0, kNotARegularFile);
    }
    // ...and then the type of what was opened, in case the name was replaced in between.
    // Non-blocking, so that opening a FIFO that slipped through returns at once instead of
    // waiting for a writer; no controlling terminal from a terminal device either.
    errno = 0;
    const int descriptor = ::open(utf8_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        throw_cannot_open(utf8_path, errno);
    }
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw RegFileError(utf8_path, 0, kNotARegularFile);
    }
    File file(::fdopen(descriptor, "rb"));
    if (!file) {
        const int error = errno;
        ::close(descriptor);
        throw_cannot_open(utf8_path, error);
    }
    return {std::move(file), static_cast<std::uintmax_t>(status.st_size)};
}

#endif

}  // namespace

std::vector<std::uint8_t> read_file_bytes(const std::string& utf8_path, std::size_t max_bytes) {
    const OpenedFile opened = open_regular_file(utf8_path);
    // The size on disk refuses a huge file at once; the bounded read below still guards
    // against files whose size is unknown or that grow while being read.
    if (opened.size > max_bytes) {
        throw RegFileError(utf8_path, 0, too_large(max_bytes));
    }

    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(opened.size));
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), opened.file.get());
        if (got > max_bytes - bytes.size()) {
            throw RegFileError(utf8_path, 0, too_large(max_bytes));
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < chunk.size()) {
            break;
        }
    }
    if (std::ferror(opened.file.get())) {
        throw RegFileError(utf8_path, 0,
                           "cannot read the file: " + reason(errno != 0 ? errno : EIO));
    }
    return bytes;
}

}  // namespace hmr
