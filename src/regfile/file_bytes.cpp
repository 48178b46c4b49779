#include "regfile/file_bytes.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "regfile/reg_file_error.h"

namespace hmr {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Through std::filesystem::path, so that on Windows the UTF-8 name reaches the wide API
// instead of being misread in the ANSI code page.
std::filesystem::path native_path(const std::string& utf8_path) {
    return std::filesystem::path(std::u8string(utf8_path.begin(), utf8_path.end()));
}

File open_for_reading(const std::filesystem::path& path) {
#ifdef _WIN32
    return File(_wfopen(path.c_str(), L"rb"));
#else
    return File(std::fopen(path.c_str(), "rb"));
#endif
}

std::string reason(int error) {
    if (error == ENOENT) {
        return "the file does not exist";
    }
    return std::generic_category().message(error);
}

std::string too_large(std::size_t max_bytes) {
    return "the file is larger than " + std::to_string(max_bytes / (1024 * 1024)) +
           " MiB, the most this tool reads";
}

}  // namespace

std::vector<std::uint8_t> read_file_bytes(const std::string& utf8_path, std::size_t max_bytes) {
    const std::filesystem::path path = native_path(utf8_path);
    errno = 0;
    const File file = open_for_reading(path);
    if (!file) {
        throw RegFileError(utf8_path, 0, "cannot open the file: " + reason(errno));
    }
    // The size on disk refuses a huge file at once; the bounded read below still guards
    // against files whose size is unknown (devices, pipes) or that grow while being read.
    std::error_code size_error;
    const auto size = std::filesystem::file_size(path, size_error);
    if (!size_error && size > max_bytes) {
        throw RegFileError(utf8_path, 0, too_large(max_bytes));
    }

    std::vector<std::uint8_t> bytes;
    if (!size_error) {
        bytes.reserve(static_cast<std::size_t>(size));
    }
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
        if (got > max_bytes - bytes.size()) {
            throw RegFileError(utf8_path, 0, too_large(max_bytes));
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < chunk.size()) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        throw RegFileError(utf8_path, 0,
                           "cannot read the file: " + reason(errno != 0 ? errno : EIO));
    }
    return bytes;
}

}  // namespace hmr
