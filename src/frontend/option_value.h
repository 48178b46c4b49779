// The two spellings of an option that takes a value, "--name VALUE" and "--name=VALUE", read
// the same way by every option of both programs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hmr {

struct OptionValue final {
    // args[i] was the option.
    bool taken = false;
    // Its value, possibly empty ("--name="); nothing when "--name" was the last argument.
    std::optional<std::string> value;
};

// When args[i] is the option `name`, takes it and its value and leaves i on the last argument
// used. Otherwise returns an OptionValue that is not taken and leaves i alone.
OptionValue take_option_value(const std::vector<std::string>& args, std::size_t& i,
                              std::string_view name);

}  // namespace hmr
