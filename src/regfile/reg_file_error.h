// The one error type of the .reg file reader: what a person needs to fix the file.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace hmr {

// Why a .reg file cannot be used. what() is one line for a person: the file, the line where
// that applies, and what is wrong, e.g. "pc42.reg: line 7: missing closing quote", with control
// characters shown escaped (see escape_control_characters); file() and problem() stay raw.
class RegFileError : public std::runtime_error {
public:
    // `line` 0 means the problem concerns the file as a whole; `file` may be empty while only
    // the bytes are known (the parser), and is filled in by whoever opened the file.
    RegFileError(std::string file, std::size_t line, std::string problem);

    const std::string& file() const noexcept { return file_; }
    std::size_t line() const noexcept { return line_; }
    const std::string& problem() const noexcept { return problem_; }

    // The same error, attributed to `file`.
    RegFileError in_file(std::string file) const;

private:
    std::string file_;
    std::size_t line_;
    std::string problem_;
};

}  // namespace hmr
