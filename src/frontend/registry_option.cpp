#include "frontend/registry_option.h"

#include <utility>

namespace hmr {

bool RegistryOption::take(const std::vector<std::string>& args, std::size_t& i) {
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

RegistryOption RegistryOption::find_in(const std::vector<std::string>& args) {
    RegistryOption option;
    for (std::size_t i = 0; i < args.size() && option.error_.empty(); ++i) {
        option.take(args, i);
    }
    return option;
}

}  // namespace hmr
