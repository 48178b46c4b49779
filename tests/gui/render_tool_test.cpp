// harrowmere-render: one picture per verdict, each showing its status colour.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "program_runner.h"

#include "qt_printers.h"
namespace hmr {
namespace {

struct RenderCase {
    const char* status;
    QColor color;
};

void PrintTo(const RenderCase& c, std::ostream* out) {
    *out << c.status;
}

class RenderTool : public ::testing::TestWithParam<RenderCase> {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    QTemporaryDir temp;
};

// The pill's background: the status colour at 12 % over the white card.
QColor pill_tint(const QColor& color) {
    const auto blend = [](int channel) {
        return static_cast<int>(std::lround(255 + (channel - 255) * 0.12));
    };
    return QColor(blend(color.red()), blend(color.green()), blend(color.blue()));
}

int pixels_near(const QImage& image, const QColor& wanted) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - wanted.red()) <= 2 &&
                std::abs(c.green() - wanted.green()) <= 2 &&
                std::abs(c.blue() - wanted.blue()) <= 2) {
                ++count;
            }
        }
    }
    return count;
}

TEST_P(RenderTool, DrawsTheWindowWithThePillOfThatStatus) {
    const QString out = temp.filePath(q("window.png"));
    const ProgramRun run = run_program(
        q(HMR_RENDER_PROGRAM),
        {q("--status"), q(GetParam().status), q("--out"), out, q("--size"), q("760x900")},
        clean_environment());
    ASSERT_TRUE(run.succeeded()) << run.error_output.toStdString();
    const QImage image(out);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(760, 900));
    // A pill is at least a hundred pixels wide and twenty high.
    EXPECT_GT(pixels_near(image, pill_tint(GetParam().color)), 2000);
}

INSTANTIATE_TEST_SUITE_P(Statuses, RenderTool,
                         ::testing::Values(RenderCase{"eligible", QColor(0x2B, 0x5C, 0xE6)},
                                           RenderCase{"up_to_date", QColor(0x16, 0x80, 0x3C)},
                                           RenderCase{"special_path", QColor(0xC7, 0x79, 0x0A)},
                                           RenderCase{"not_supported", QColor(0xD3, 0x3A, 0x3A)},
                                           // Eligible by policy; its hardware fails.
                                           RenderCase{"tpm_and_processor_fail",
                                                      QColor(0x2B, 0x5C, 0xE6)},
                                           RenderCase{"hardware_ready", QColor(0x2B, 0x5C, 0xE6)}),
                         [](const auto& info) { return std::string(info.param.status); });

TEST(RenderToolRegistry, DrawsTheWindowOfAnExport) {
    QTemporaryDir temp;
    const QString out = temp.filePath(q("window.png"));
    const QString file =
        QDir(q(HMR_EXAMPLES_DIR)).filePath(q("windows10-pro-22h2-hardware-blocked.reg"));
    const ProgramRun run = run_program(
        q(HMR_RENDER_PROGRAM), {q("--registry"), file, q("--out"), out, q("--size"), q("760x1400")},
        clean_environment());
    ASSERT_TRUE(run.succeeded()) << run.error_output.toStdString();
    const QImage image(out);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(760, 1400));
    // The upgrade pill of an eligible PC and the hardware pill of a blocked one.
    EXPECT_GT(pixels_near(image, pill_tint(QColor(0x2B, 0x5C, 0xE6))), 2000);
    EXPECT_GT(pixels_near(image, pill_tint(QColor(0xD3, 0x3A, 0x3A))), 2000);
}

TEST(RenderToolRegistry, AnExportThatCannotBeReadGivesNoPicture) {
    QTemporaryDir temp;
    const QString file = temp.filePath(q("broken.reg"));
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    ASSERT_EQ(broken.write("not an export\n"), 14);
    broken.close();
    const QString out = temp.filePath(q("window.png"));
    const ProgramRun run = run_program(
        q(HMR_RENDER_PROGRAM), {q("--registry"), file, q("--out"), out}, clean_environment());
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_NE(run.error_output.indexOf(q("not a registry export")), -1)
        << run.error_output.toStdString();
}

TEST(RenderToolUsage, AStatusAndAnExportTogetherIsAUsageError) {
    QTemporaryDir temp;
    const QString out = temp.filePath(q("window.png"));
    const ProgramRun run =
        run_program(q(HMR_RENDER_PROGRAM),
                    {q("--status"), q("eligible"), q("--registry"), q("pc.reg"), q("--out"), out},
                    clean_environment());
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_FALSE(QFile::exists(out));
}

TEST(RenderToolUsage, UnknownStatusIsAUsageError) {
    QTemporaryDir temp;
    const QString out = temp.filePath(q("window.png"));
    const ProgramRun run = run_program(
        q(HMR_RENDER_PROGRAM), {q("--status"), q("bogus"), q("--out"), out}, clean_environment());
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_NE(run.error_output.indexOf(q("Usage:")), -1);
}

}  // namespace
}  // namespace hmr
