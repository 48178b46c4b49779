#include "frontend/utf8_args.h"

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "text/unicode.h"
#include "text/wide_text.h"
#endif

namespace hmr {

namespace {

// Hands `text` to the C stream and flushes it, so that a full disk or a closed descriptor is
// found here and not silently at exit.
bool write_stream(std::FILE* stream, std::string_view text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    const bool flushed = std::fflush(stream) == 0;
    if ((!written || !flushed) && errno == 0) {
        errno = EIO;
    }
    return written && flushed;
}

}  // namespace

#ifdef _WIN32

namespace {

bool write_wide_console(HANDLE handle, std::string_view text) {
    const std::wstring wide = utf8_to_wide(text);
    // In pieces: older consoles refuse one large write. A piece never ends between the two
    // halves of a surrogate pair.
    constexpr std::size_t kPiece = 8192;
    std::size_t done = 0;
    while (done < wide.size()) {
        std::size_t count = std::min(kPiece, wide.size() - done);
        if (done + count < wide.size() && is_high_surrogate(wide[done + count - 1])) {
            --count;
        }
        DWORD written = 0;
        if (!WriteConsoleW(handle, wide.data() + done, static_cast<DWORD>(count), &written,
                           nullptr) ||
            written == 0) {
            errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(wide_to_utf8(argv[i]));
    }
    return args;
}

bool write_console(std::FILE* stream, std::string_view text) {
    if (text.empty()) {
        return true;
    }
    // A stream without a descriptor (no console, closed handle) must not reach _get_osfhandle:
    // newer C runtimes treat a bad descriptor as a fatal invalid parameter.
    const int descriptor = _fileno(stream);
    HANDLE handle = descriptor >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(descriptor))
                                    : INVALID_HANDLE_VALUE;
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        if (std::fflush(stream) != 0) {
            errno = errno != 0 ? errno : EIO;
            return false;
        }
        return write_wide_console(handle, text);
    }
    return write_stream(stream, text);
}

#else

bool write_console(std::FILE* stream, std::string_view text) {
    return text.empty() || write_stream(stream, text);
}

#endif

}  // namespace hmr
