// The window program's reading of --registry among the arguments Qt leaves.
#include "window_arguments.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <optional>
#include <ostream>
#include <string>

#include "qt_printers.h"
namespace hmr {
namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

struct ArgumentsCase {
    const char* name;
    QStringList arguments;  // after the program
    std::optional<std::string> file;
    std::string error;
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(WindowArguments, FindTheRegistryFile) {
    const ArgumentsCase& c = GetParam();
    const RegistryOption option =
        window_registry_option(QStringList{QStringLiteral("harrowmere")} + c.arguments);
    EXPECT_EQ(option.file(), c.file);
    EXPECT_EQ(option.error(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowArguments,
    ::testing::Values(
        ArgumentsCase{"None", {}, std::nullopt, ""},
        ArgumentsCase{"Separate", {q("--registry"), q("pc42.reg")}, "pc42.reg", ""},
        ArgumentsCase{"Inline", {q("--registry=pc 42.reg")}, "pc 42.reg", ""},
        ArgumentsCase{"AmongOthers",
                      {q("--frobnicate"), q("--registry"), q("pc42.reg"), q("extra")},
                      "pc42.reg",
                      ""},
        // UTF-8 for the reader, whatever the platform's 8-bit code page.
        ArgumentsCase{"Unicode",
                      {q("--registry"), q("C:\\Users\\J\u00FCrgen\\pc\u2014\u00C4.reg")},
                      "C:\\Users\\J\xC3\xBCrgen\\pc\xE2\x80\x94\xC3\x84.reg",
                      ""},
        ArgumentsCase{"OnlyAPrefix", {q("--registryfile"), q("pc42.reg")}, std::nullopt, ""},
        ArgumentsCase{"NoFile", {q("--registry")}, std::nullopt, "'--registry' needs a file"},
        ArgumentsCase{"Twice",
                      {q("--registry"), q("a.reg"), q("--registry=b.reg")},
                      "a.reg",
                      "'--registry' given twice"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowArgumentsProgram, TheProgramItselfIsNotAnArgument) {
    const RegistryOption option = window_registry_option({q("--registry"), q("pc42.reg")});
    EXPECT_EQ(option.file(), std::nullopt);
    EXPECT_EQ(option.error(), "");
}

}  // namespace
}  // namespace hmr
