// The real window program started where no window can open: it ends with one line of its own
// on standard error and a status, never with an abort, and a command line or file that cannot
// be used keeps its own status whatever the display.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ostream>
#include <string>

#include "program_runner.h"

#include "qt_printers.h"
namespace hmr {
namespace {

QString last_line(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

struct NoDisplayCase {
    const char* name;
    const char* platform;
    QStringList arguments;
    int exit_code;
    const char* line_start;  // of the last line on standard error
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowWithoutDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(WindowWithoutDisplay, EndsWithOneLineAndItsStatus) {
    const NoDisplayCase& c = GetParam();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QProcessEnvironment environment = clean_environment();
    environment.insert(q("QT_QPA_PLATFORM"), q(c.platform));
    const ProgramRun run = run_program(q(HMR_GUI_PROGRAM), c.arguments, environment, temp.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_status, QProcess::NormalExit) << "aborted";
    EXPECT_EQ(run.exit_code, c.exit_code) << run.error_output.toStdString();
    EXPECT_TRUE(last_line(run.error_output).startsWith(q(c.line_start)))
        << run.error_output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowWithoutDisplay,
    ::testing::Values(
        NoDisplayCase{"UnknownPlatform",
                      "hmr-bogus",
                      {},
                      1,
                      "harrowmere: cannot open the window: This application failed to start "
                      "because no Qt platform plugin could be initialized."},
        // DISPLAY is never passed on to the program.
        NoDisplayCase{"X11WithoutDisplay",
                      "xcb",
                      {},
                      1,
                      "harrowmere: cannot open the window: This application failed to start"},
        NoDisplayCase{"MissingFileFirst",
                      "xcb",
                      {q("--registry"), q("missing.reg")},
                      3,
                      "harrowmere: missing.reg: cannot open the file: the file does not exist"},
        NoDisplayCase{"UsageErrorFirst",
                      "hmr-bogus",
                      {q("--registry")},
                      2,
                      "harrowmere: '--registry' needs a file"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
TEST(WindowFileName, NotUtf8ReachesTheFile) {
    // QProcess cannot pass bytes that are not UTF-8, so a shell makes the name.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray raw_name = QFile::encodeName(temp.path()) + "/pc\xFF.reg";
    std::FILE* file = std::fopen(raw_name.constData(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fclose(file), 0);

    QProcessEnvironment environment = clean_environment();
    environment.insert(q("QT_QPA_PLATFORM"), q("offscreen"));
    const ProgramRun run = run_program(
        q("/bin/sh"),
        {q("-c"), q(R"sh(exec "$0" --registry "$(printf 'pc\377.reg')")sh"), q(HMR_GUI_PROGRAM)},
        environment, temp.path());
    // QTemporaryDir cannot remove a name that is not UTF-8.
    std::remove(raw_name.constData());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 3) << run.error_output.toStdString();
    // Read, not "does not exist": the name reached the file system byte for byte.
    EXPECT_TRUE(last_line(run.error_output).endsWith(q(".reg: the file is empty")))
        << run.error_output.toStdString();
}
#endif

}  // namespace
}  // namespace hmr
