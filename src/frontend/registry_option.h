// "--registry FILE" and "--registry=FILE": one reading of the option for both front ends, so
// that the console and the window accept and refuse exactly the same command lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hmr {

class RegistryOption final {
public:
    static constexpr std::string_view kName = "--registry";

    // When args[i] is the option, takes it and its file, leaves i on the last argument used
    // and returns true (then see error()). Otherwise returns false and leaves i alone.
    bool take(const std::vector<std::string>& args, std::size_t& i) {
        const std::string& arg = args[i];
        const bool inline_value =
            arg.size() > kName.size() && arg.starts_with(kName) && arg[kName.size()] == '=';
        if (arg != kName && !inline_value) {
            return false;
        }
        if (file_) {
            error_ = "'--registry' given twice";
        } else if (!inline_value && i + 1 == args.size()) {
            error_ = "'--registry' needs a file";
        } else {
            // "--registry=" and "--registry ''" name no file: the same mistake as a missing one,
            // not a file that cannot be opened.
            std::string file = inline_value ? arg.substr(kName.size() + 1) : args[++i];
            if (file.empty()) {
                error_ = "'--registry' needs a file";
            } else {
                file_ = std::move(file);
            }
        }
        return true;
    }

    // The option in `args`, every other argument ignored; reading stops at the first error.
    static RegistryOption find_in(const std::vector<std::string>& args) {
        RegistryOption option;
        for (std::size_t i = 0; i < args.size() && option.error_.empty(); ++i) {
            option.take(args, i);
        }
        return option;
    }

    // The file named so far (UTF-8, as given).
    const std::optional<std::string>& file() const { return file_; }

    // Why the command line cannot be used, e.g. "'--registry' needs a file"; empty when it can.
    const std::string& error() const { return error_; }

private:
    std::optional<std::string> file_;
    std::string error_;
};

}  // namespace hmr
