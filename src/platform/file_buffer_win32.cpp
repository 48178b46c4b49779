#include <utility>

#include "platform/file_buffer.h"

namespace hmr {

// Plain heap memory: Windows gives large pages only to a process that holds the "Lock pages in
// memory" privilege (SeLockMemoryPrivilege), which a user's or a fleet's run does not have, and
// such pages are never paged out.
FileBuffer::FileBuffer(std::size_t capacity)
    : data_(new std::uint8_t[capacity == 0 ? 1 : capacity]), capacity_(capacity) {}

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

FileBuffer::~FileBuffer() {
    release();
}

void FileBuffer::release() noexcept {
    delete[] data_;
    data_ = nullptr;
    capacity_ = 0;
    size_ = 0;
}

}  // namespace hmr
