#include "frontend/option_value.h"

namespace hmr {

OptionValue take_option_value(const std::vector<std::string>& args, std::size_t& i,
                              std::string_view name) {
    const std::string& arg = args[i];
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        return {true, arg.substr(name.size() + 1)};
    }
    if (arg != name) {
        return {};
    }
    if (i + 1 == args.size()) {
        return {true, std::nullopt};
    }
    return {true, args[++i]};
}

}  // namespace hmr
