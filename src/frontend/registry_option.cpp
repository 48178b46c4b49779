#include "frontend/registry_option.h"

#include <utility>

#include "frontend/option_value.h"

namespace hmr {

bool RegistryOption::take(const std::vector<std::string>& args, std::size_t& i) {
    OptionValue option = take_option_value(args, i, kName);
    if (!option.taken) {
        return false;
    }
    if (file_) {
        error_ = "'--registry' given twice";
    } else if (!option.value || option.value->empty()) {
        // "--registry=" and "--registry ''" name no file: the same mistake as a missing one,
        // not a file that cannot be opened.
        error_ = "'--registry' needs a file";
    } else {
        file_ = std::move(*option.value);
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
