#include "gui/atomic_file_writer.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "text/wide_text.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hmr {

namespace {

// A name beside the target that nobody can have prepared: creation fails rather than open
// something that already exists, so a few fresh draws are enough.
constexpr int kCreateAttempts = 16;

std::string random_hex() {
    std::uint64_t value = 0;
    try {
        std::random_device device;
        value = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // No source of randomness: the clock still makes a clash with a planted name unlikely,
        // and exclusive creation makes one harmless.
    }
    value ^= static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::filesystem::path new_file_beside(const std::filesystem::path& target) {
    std::filesystem::path name = target.filename();
    name += "." + random_hex() + ".tmp";
    return target.parent_path() / name;
}

std::string failed(std::string_view step, const std::string& reason) {
    return std::string(step) + ": " + reason;
}

#ifdef _WIN32

std::string system_reason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (length > 0 && text != nullptr) {
        reason = wide_to_utf8(std::wstring_view(text, length));
    }
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason.empty() ? "system error " + std::to_string(error) : reason;
}

// The open new file; removed again unless kept.
class NewFile final {
public:
    explicit NewFile(const std::filesystem::path& target) {
        for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
            path_ = new_file_beside(target);
            // CREATE_NEW fails on any existing name, a link or junction included.
            handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle_ != INVALID_HANDLE_VALUE) {
                created_ = true;
                return;
            }
            error_ = GetLastError();
            if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) {
                return;
            }
        }
    }
    ~NewFile() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
        if (created() && !kept_) {
            DeleteFileW(path_.c_str());
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool created() const { return created_; }
    std::string open_error() const { return system_reason(error_); }

    WriteOutcome write(std::string_view bytes) {
        const DWORD chunk =
            bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr)) {
            return {0, system_reason(GetLastError())};
        }
        return {written, {}};
    }

    std::string flush_and_close() {
        const bool flushed = FlushFileBuffers(handle_) != 0;
        const DWORD flush_error = GetLastError();
        const bool closed = CloseHandle(handle_) != 0;
        const DWORD close_error = GetLastError();
        handle_ = INVALID_HANDLE_VALUE;
        if (!flushed) {
            return failed("flushing it to the disk", system_reason(flush_error));
        }
        if (!closed) {
            return failed("closing it", system_reason(close_error));
        }
        return {};
    }

    std::string rename_over(const std::filesystem::path& target) {
        // Replaces the name itself: a symbolic link there is replaced, not followed; a
        // directory or junction there makes the call fail.
        if (!MoveFileExW(path_.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return failed("putting it in place", system_reason(GetLastError()));
        }
        kept_ = true;
        return {};
    }

private:
    std::filesystem::path path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    DWORD error_ = 0;
    bool created_ = false;
    bool kept_ = false;
};

#else

std::string system_reason(int error) {
    return std::generic_category().message(error);
}

// The open new file; removed again unless kept.
class NewFile final {
public:
    explicit NewFile(const std::filesystem::path& target) {
        for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
            path_ = new_file_beside(target);
            // O_EXCL fails on any existing name, a dangling link included; O_NOFOLLOW says so
            // twice. The mode leaves the usual permissions to the umask, as any new file.
            descriptor_ =
                ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (descriptor_ >= 0) {
                created_ = true;
                return;
            }
            error_ = errno;
            if (error_ != EEXIST) {
                return;
            }
        }
    }
    ~NewFile() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        if (created_ && !kept_) {
            ::unlink(path_.c_str());
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool created() const { return created_; }
    std::string open_error() const { return system_reason(error_); }

    WriteOutcome write(std::string_view bytes) {
        for (;;) {
            const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written >= 0) {
                return {static_cast<std::size_t>(written), {}};
            }
            if (errno != EINTR) {
                return {0, system_reason(errno)};
            }
        }
    }

    std::string flush_and_close() {
        const bool synced = ::fsync(descriptor_) == 0;
        const int sync_error = errno;
        // close() is not retried on EINTR: the descriptor is gone either way on Linux.
        const bool closed = ::close(descriptor_) == 0;
        const int close_error = errno;
        descriptor_ = -1;
        if (!synced) {
            return failed("flushing it to the disk", system_reason(sync_error));
        }
        if (!closed) {
            return failed("closing it", system_reason(close_error));
        }
        return {};
    }

    std::string rename_over(const std::filesystem::path& target) {
        // rename(2) replaces the name itself: a symbolic link there is replaced, not followed.
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            return failed("putting it in place", system_reason(errno));
        }
        kept_ = true;
        return {};
    }

private:
    std::filesystem::path path_;
    int descriptor_ = -1;
    int error_ = 0;
    bool created_ = false;
    bool kept_ = false;
};

#endif

}  // namespace

std::string write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                  const WriteInterposer& interposer) {
    NewFile file(path);
    if (!file.created()) {
        return failed("creating a new file beside it", file.open_error());
    }
    const WriteCall real = [&file](std::string_view rest) { return file.write(rest); };
    while (!bytes.empty()) {
        const WriteOutcome outcome = interposer ? interposer(bytes, real) : real(bytes);
        if (!outcome.error.empty()) {
            return failed("writing it", outcome.error);
        }
        if (outcome.written == 0 || outcome.written > bytes.size()) {
            return failed("writing it", "the system accepted no more bytes");
        }
        bytes.remove_prefix(outcome.written);
    }
    if (std::string error = file.flush_and_close(); !error.empty()) {
        return error;
    }
    return file.rename_over(path);
}

}  // namespace hmr
