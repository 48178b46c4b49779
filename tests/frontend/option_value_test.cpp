#include "frontend/option_value.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace hmr {
namespace {

TEST(OptionValue, BothSpellingsGiveTheValueAndLeaveIndexOnTheLastArgumentUsed) {
    struct Case {
        std::vector<std::string> args;
        bool taken;
        std::optional<std::string> value;
        std::size_t index_after;  // taken at index 0
    };
    const Case cases[] = {
        {{"--name", "a.reg", "x"}, true, "a.reg", 1},
        {{"--name=a.reg", "x"}, true, "a.reg", 0},
        {{"--name=", "x"}, true, "", 0},
        {{"--name=a=b"}, true, "a=b", 0},
        {{"--name", ""}, true, "", 1},
        {{"--name"}, true, std::nullopt, 0},
        // The value is whatever follows, even another option.
        {{"--name", "--json"}, true, "--json", 1},
        {{"--names", "a.reg"}, false, std::nullopt, 0},
        {{"--nam", "a.reg"}, false, std::nullopt, 0},
        {{"-name=a.reg"}, false, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        std::size_t i = 0;
        const OptionValue option = take_option_value(c.args, i, "--name");
        EXPECT_EQ(option.taken, c.taken) << c.args[0];
        EXPECT_EQ(option.value, c.value) << c.args[0];
        EXPECT_EQ(i, c.index_after) << c.args[0];
    }
}

}  // namespace
}  // namespace hmr
