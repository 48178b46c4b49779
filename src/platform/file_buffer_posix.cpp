#include <sys/mman.h>

#include <new>
#include <utility>

#include "platform/file_buffer.h"

namespace hmr {

namespace {

// Linux's transparent large pages are 2 MiB on x86-64; a buffer of less than that gains none.
constexpr std::size_t kLargePage = std::size_t{2} * 1024 * 1024;

}  // namespace

FileBuffer::FileBuffer(std::size_t capacity) : capacity_(capacity) {
    if (capacity >= kLargePage) {
        // Mapped a large page longer than asked for, so that the buffer can start on a large
        // page's boundary; the system is asked for large pages where it gives them on request.
        const std::size_t length =
            (capacity + kLargePage - 1) / kLargePage * kLargePage + kLargePage;
        void* mapping =
            ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping != MAP_FAILED) {
            const auto address = reinterpret_cast<std::uintptr_t>(mapping);
            const std::uintptr_t aligned = (address + kLargePage - 1) / kLargePage * kLargePage;
            data_ = reinterpret_cast<std::uint8_t*>(aligned);
            // All of the mapping after the boundary is the buffer's: a file a little larger
            // than the one before still fits when the buffer is used again.
            capacity_ = length - (aligned - address);
#ifdef MADV_HUGEPAGE
            // Advice only: without large pages the buffer works in small ones.
            ::madvise(data_, length - (aligned - address), MADV_HUGEPAGE);
#endif
            mapping_ = mapping;
            mapped_ = length;
            return;
        }
    }
    data_ = new std::uint8_t[capacity == 0 ? 1 : capacity];
}

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
        mapping_ = std::exchange(other.mapping_, nullptr);
    }
    return *this;
}

FileBuffer::~FileBuffer() {
    release();
}

void FileBuffer::release() noexcept {
    if (mapping_ != nullptr) {
        ::munmap(mapping_, mapped_);
    } else {
        delete[] data_;
    }
    data_ = nullptr;
    mapping_ = nullptr;
    mapped_ = 0;
    capacity_ = 0;
    size_ = 0;
}

}  // namespace hmr
