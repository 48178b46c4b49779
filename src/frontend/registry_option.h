// "--registry FILE" and "--registry=FILE": one reading of the option for both front ends, so
// that the console and the window accept and refuse exactly the same command lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hmr {

class RegistryOption final {
public:
    static constexpr std::string_view kName = "--registry";

    // When args[i] is the option, takes it and its file, leaves i on the last argument used
    // and returns true (then see error()). Otherwise returns false and leaves i alone.
    bool take(const std::vector<std::string>& args, std::size_t& i);

    // The option in `args`, every other argument ignored; reading stops at the first error.
    static RegistryOption find_in(const std::vector<std::string>& args);

    // The file named so far (UTF-8, as given).
    const std::optional<std::string>& file() const { return file_; }

    // Why the command line cannot be used, e.g. "'--registry' needs a file"; empty when it can.
    const std::string& error() const { return error_; }

private:
    std::optional<std::string> file_;
    std::string error_;
};

}  // namespace hmr
