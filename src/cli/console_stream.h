// Standard output and error of the console program as C++ streams that hand each record to the
// console as soon as it is complete, so that a run over thousands of exports shows its first
// rows at once, holds one record at a time, and finds a failed write (a full disk, a closed
// pipe) when it happens instead of at exit.
#pragma once

#include <cstddef>
#include <cstdio>
#include <streambuf>
#include <string>
#include <string_view>

namespace hmr {

// Collects what is written until the stream is flushed, then passes it whole to
// write_console(): a record never reaches a Windows console cut inside a UTF-8 sequence. Output
// that is written at the end in one piece (the fleet's page of thousands of rows) is passed on
// in parts of kHandOnBytes as it comes, each ending on a whole UTF-8 sequence, so that it is
// never held whole. After a failed write everything further is dropped and every flush fails.
class ConsoleStreamBuf final : public std::streambuf {
public:
    explicit ConsoleStreamBuf(std::FILE* stream) : stream_(stream) {}

    ConsoleStreamBuf(const ConsoleStreamBuf&) = delete;
    ConsoleStreamBuf& operator=(const ConsoleStreamBuf&) = delete;

    // The errno of the first write that failed; 0 while none has.
    int error() const { return error_; }

    // How much may wait for a flush before it is passed on.
    static constexpr std::size_t kHandOnBytes = std::size_t{64} << 10;

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    // Passes on what is pending up to its last whole UTF-8 sequence once it is kHandOnBytes.
    void hand_on_if_large();
    bool write_out(std::string_view text);

    std::FILE* stream_;
    std::string pending_;
    int error_ = 0;
};

}  // namespace hmr
