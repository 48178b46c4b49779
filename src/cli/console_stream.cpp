#include "cli/console_stream.h"

#include <cerrno>
#include <cstddef>

#include "frontend/utf8_args.h"
#include "text/unicode.h"

namespace hmr {

namespace {

constexpr std::size_t kLargestKeptRecord = std::size_t{1} << 20;

}  // namespace

ConsoleStreamBuf::int_type ConsoleStreamBuf::overflow(int_type ch) {
    if (error_ != 0) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        pending_ += traits_type::to_char_type(ch);
        hand_on_if_large();
    }
    return traits_type::not_eof(ch);
}

std::streamsize ConsoleStreamBuf::xsputn(const char* text, std::streamsize count) {
    if (error_ != 0) {
        return 0;
    }
    pending_.append(text, static_cast<std::size_t>(count));
    hand_on_if_large();
    return count;
}

void ConsoleStreamBuf::hand_on_if_large() {
    if (pending_.size() < kHandOnBytes) {
        return;
    }
    const std::size_t whole = whole_utf8_prefix(pending_);
    if (!write_out(std::string_view(pending_).substr(0, whole))) {
        pending_.clear();
        return;
    }
    pending_.erase(0, whole);
}

bool ConsoleStreamBuf::write_out(std::string_view text) {
    if (write_console(stream_, text)) {
        return true;
    }
    error_ = errno != 0 ? errno : EIO;
    return false;
}

int ConsoleStreamBuf::sync() {
    if (error_ != 0) {
        return -1;
    }
    if (pending_.empty()) {
        return 0;
    }
    const bool written = write_out(pending_);
    // The record is handed on or lost either way: keeping it would let memory grow with a run
    // whose output goes nowhere.
    pending_.clear();
    if (pending_.capacity() > kLargestKeptRecord) {
        // One huge record (a JSON holding a 64 MiB value) must not stay held for the rest.
        pending_.shrink_to_fit();
    }
    return written ? 0 : -1;
}

}  // namespace hmr
