// Memory for the bytes of a file read whole, which the reader keeps while it looks at them:
// left uninitialised, since the read fills it, and for a file of megabytes in the system's
// large pages where it offers them. The pages of a fresh buffer cost a fault each on first
// touch: for an export of 10 MB that is thousands of faults, more time than reading the file,
// where a few large pages take a handful. One implementation per system (file_buffer_posix.cpp,
// file_buffer_win32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace hmr {

class FileBuffer final {
public:
    FileBuffer() = default;

    // At least `capacity` bytes of unspecified content, none of them in use yet. Throws
    // std::bad_alloc when the system gives no memory.
    explicit FileBuffer(std::size_t capacity);

    FileBuffer(FileBuffer&& other) noexcept;
    FileBuffer& operator=(FileBuffer&& other) noexcept;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    ~FileBuffer();

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }

    // The bytes in use: the first size() of the capacity, as the reader filled them.
    std::size_t size() const { return size_; }
    void set_size(std::size_t size) { size_ = size <= capacity_ ? size : capacity_; }
    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

private:
    void release() noexcept;

    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;  // the length of the system's mapping, 0 for plain heap memory
    void* mapping_ = nullptr;
};

}  // namespace hmr
