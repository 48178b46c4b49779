#include "regfile/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "platform/regular_file.h"
#include "regfile/reg_file_error.h"

namespace hmr {

namespace {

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

thread_local FileBuffer spare;

FileBuffer buffer_of_at_least(std::size_t capacity) {
    if (spare.capacity() >= capacity) {
        FileBuffer taken = std::move(spare);
        taken.set_size(0);
        return taken;
    }
    spare = FileBuffer();  // given back before more is asked for: never two at once
    return FileBuffer(capacity);
}

RegularFileOpening open_or_throw(const std::string& utf8_path) {
    RegularFileOpening opened = open_regular_file(utf8_path);
    if (opened.not_a_regular_file) {
        throw RegFileError(utf8_path, 0, "cannot open the file: not a regular file");
    }
    if (!opened.file) {
        throw RegFileError(utf8_path, 0, "cannot open the file: " + reason(opened.error));
    }
    return opened;
}

}  // namespace

FileBuffer read_file_bytes(const std::string& utf8_path, std::size_t max_bytes) {
    const RegularFileOpening opened = open_or_throw(utf8_path);
    // The size on disk refuses a huge file at once; the bounded read below still guards
    // against files whose size is unknown or that grow while being read.
    if (opened.size > max_bytes) {
        throw RegFileError(utf8_path, 0, too_large(max_bytes));
    }

    // Read straight into the buffer that the parsed file keeps: no second copy of the file
    // passes through a chunk. One byte more than the size said, so that a file that grew since
    // is seen growing; beyond that the buffer grows as a vector does, up to the bound.
    FileBuffer bytes = buffer_of_at_least(static_cast<std::size_t>(opened.size) + 1);
    // Unbuffered: each read goes from the system straight into `bytes`.
    std::setvbuf(opened.file.get(), nullptr, _IONBF, 0);
    std::size_t filled = 0;
    for (;;) {
        // Never more than one byte past the bound, whatever room the buffer has.
        const std::size_t room = std::min(bytes.capacity(), max_bytes + 1);
        if (filled == room) {
            if (filled > max_bytes) {
                throw RegFileError(utf8_path, 0, too_large(max_bytes));
            }
            FileBuffer larger(std::min(max_bytes + 1, std::max<std::size_t>(2 * filled, 4096)));
            std::copy(bytes.data(), bytes.data() + filled, larger.data());
            bytes = std::move(larger);
            continue;
        }
        errno = 0;
        const std::size_t got =
            std::fread(bytes.data() + filled, 1, room - filled, opened.file.get());
        filled += got;
        if (got == 0 || std::feof(opened.file.get()) || std::ferror(opened.file.get())) {
            break;
        }
    }
    if (filled > max_bytes) {
        throw RegFileError(utf8_path, 0, too_large(max_bytes));
    }
    bytes.set_size(filled);
    if (std::ferror(opened.file.get())) {
        throw RegFileError(utf8_path, 0,
                           "cannot read the file: " + reason(errno != 0 ? errno : EIO));
    }
    return bytes;
}

void recycle_file_bytes(FileBuffer bytes) {
    if (bytes.capacity() <= kMostSpareBytes && bytes.capacity() > spare.capacity()) {
        spare = std::move(bytes);
    }
}

}  // namespace hmr
