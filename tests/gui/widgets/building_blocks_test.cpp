#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include "gui/accessibility.h"
#include "gui/main_window.h"
#include "gui/widgets/app_icon.h"
#include "gui/widgets/app_logo.h"
#include "gui/widgets/contact_link.h"
#include "gui/widgets/key_value_row.h"
#include "gui/widgets/palette.h"
#include "support/fake_system_queries.h"

#include "qt_printers.h"
namespace hmr {
namespace {

// Pixel (x, y) of `size` logical pixels drawn at `ratio`, read at the matching device pixel.
QColor pixel_at(const QImage& image, qreal ratio, int x, int y) {
    return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
}

class AppIconAtRatio : public ::testing::TestWithParam<qreal> {};

TEST_P(AppIconAtRatio, IsAnAccentTileWithGlossAndWhiteMonogram) {
    const qreal ratio = GetParam();
    const QPixmap pixmap = make_app_pixmap(256, ratio);
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(256, 256));
    EXPECT_EQ(pixmap.size(), QSize(256, 256) * ratio);
    const QImage image = pixmap.toImage();

    // Rounded corners: the very corner stays transparent.
    EXPECT_EQ(pixel_at(image, ratio, 1, 1).alpha(), 0);
    EXPECT_EQ(pixel_at(image, ratio, 254, 254).alpha(), 0);
    // The lower half is the plain accent, the upper half lighter by the white gloss.
    const QColor accent(COLOR_ACCENT);
    const QColor lower = pixel_at(image, ratio, 128, 240);
    const QColor upper = pixel_at(image, ratio, 128, 16);
    EXPECT_EQ(lower.rgb(), accent.rgb());
    EXPECT_GT(upper.red(), accent.red());
    EXPECT_GT(upper.green(), accent.green());
    EXPECT_EQ(upper.alpha(), 255);
    // The monogram: white pixels in the middle band, none near the top or bottom edge.
    int white_middle = 0;
    int white_edges = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).lightness() < 250) {
                continue;
            }
            const qreal logical_y = y / ratio;
            (logical_y > 64 && logical_y < 192 ? white_middle : white_edges)++;
        }
    }
    EXPECT_GT(white_middle, static_cast<int>(1500 * ratio * ratio));
    EXPECT_EQ(white_edges, 0);
}

INSTANTIATE_TEST_SUITE_P(Ratios, AppIconAtRatio, ::testing::Values(1.0, 2.0));

TEST(AppIcon, MonogramFitsInsideTheSmallTile) {
    const QImage image = make_app_pixmap(44).toImage();
    // The left and right edge columns of the tile carry no part of the letters.
    for (int y = 12; y < 32; ++y) {
        EXPECT_LT(image.pixelColor(1, y).lightness(), 200) << y;
        EXPECT_LT(image.pixelColor(42, y).lightness(), 200) << y;
    }
    EXPECT_TRUE(make_app_icon().availableSizes().contains(QSize(256, 256)));
}

TEST(HeaderLogo, IsDrawnAtTheScreensPixelRatio) {
    // Run once as is and once more by CTest under QT_SCALE_FACTOR=2.
    const testing::FakeSystemQueries system = testing::windows10_pro_22h2();
    MainWindow window(system);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const qreal ratio = window.devicePixelRatioF();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    auto* logo = window.findChild<AppLogo*>();
    ASSERT_NE(logo, nullptr);
    logo->repaint();
    EXPECT_EQ(logo->size(), QSize(44, 44));
    EXPECT_EQ(logo->pixmap().devicePixelRatio(), ratio);
    EXPECT_EQ(logo->pixmap().size(), QSize(44, 44) * ratio);
}

TEST(KeyValueRow, LongValueWrapsAndKeyColumnKeepsItsWidth) {
    // The window's interfaces read the row's spoken name; outside a window they are not there.
    install_accessibility();
    KeyValueRow row(q("Operating system"), q("short"));
    row.set_value(
        q("A very long value that cannot possibly fit on one line of a narrow row, "
          "so it has to wrap onto several lines"));
    row.resize(360, row.heightForWidth(360));
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    const auto* key = row.findChild<QLabel*>(q("kvKey"));
    const auto* value = row.findChild<QLabel*>(q("kvValue"));
    ASSERT_NE(key, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_GE(key->width(), 150);
    EXPECT_GE(value->height(), 2 * value->fontMetrics().lineSpacing());
    EXPECT_LE(value->geometry().right(), row.width());
    EXPECT_EQ(spoken(value), q("Operating system: ") + value->text());
}

// A key longer than the minimum widens its own column; aligned rows all start their values after
// the widest key, and rows not aligned keep their own.
TEST(KeyValueRow, AlignedRowsStartTheirValuesInOneColumn) {
    install_accessibility();
    QWidget box;
    auto* layout = new QVBoxLayout(&box);
    const QString long_key = q("A key much longer than the minimum column of a row");
    auto* wide = new KeyValueRow(long_key, q("one"));
    auto* narrow = new KeyValueRow(q("Key"), q("two"));
    auto* alone = new KeyValueRow(q("Key"), q("three"));
    KeyValueRow::align_keys({wide, narrow});
    for (auto* row : {wide, narrow, alone}) {
        layout->addWidget(row);
    }
    box.resize(900, box.heightForWidth(900));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const auto value_x = [&box](const KeyValueRow* row) {
        return row->findChild<QLabel*>(q("kvValue"))->mapTo(&box, QPoint(0, 0)).x();
    };
    const auto* key = wide->findChild<QLabel*>(q("kvKey"));
    ASSERT_GT(key->fontMetrics().horizontalAdvance(long_key), 150);
    EXPECT_GE(key->width(), key->fontMetrics().horizontalAdvance(long_key));
    EXPECT_EQ(value_x(narrow), value_x(wide));
    EXPECT_LT(value_x(alone), value_x(wide));
}

// The window hands over values shown already; the longest, 256 tag characters each written as
// ten ("\U000e0001"), stays whole rather than cut inside an escape.
TEST(KeyValueRow, TheLongestShownValueStaysWhole) {
    std::string shown;
    for (int i = 0; i < 256; ++i) {
        shown += "\\U000e0001";
    }
    shown += "\u2026";
    KeyValueRow row(q("Edition"), QString::fromStdString(shown));
    EXPECT_EQ(row.value().toStdString(), shown);
}

TEST(ContactLink, IsAnAccentMailtoLinkNamedTernwick) {
    EXPECT_EQ(contact_line_html(q("support@ternwick.com")),
              q("Contact <a href=\"mailto:support@ternwick.com\" style=\"color:#2B5CE6; "
                "text-decoration:none; font-weight:600;\">Ternwick</a>"));
}

TEST(ContactLink, AddressCannotInjectMarkup) {
    const QString html = contact_line_html(q("x\"><b>owned</b>&<img src=y>@evil.test"));
    EXPECT_EQ(html.count(q("<")), 2) << html.toStdString();
    EXPECT_NE(
        html.indexOf(q("mailto:x%22%3E%3Cb%3Eowned%3C%2Fb%3E%26%3Cimg%20src%3Dy%3E@evil.test")), -1)
        << html.toStdString();
    QTextDocument document;
    document.setHtml(html);
    EXPECT_EQ(document.toPlainText(), q("Contact Ternwick"));
}

TEST(ContactLink, FooterOpensTheConfiguredAddress) {
    const testing::FakeSystemQueries system = testing::windows10_pro_22h2();
    const MainWindow window(system);
    const QLabel* contact = nullptr;
    for (const QLabel* label : window.findChildren<QLabel*>(q("footerLine"))) {
        if (label->textFormat() == Qt::RichText) {
            contact = label;
        }
    }
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->text(), contact_line_html(CONTACT_EMAIL));
    // Opened by the link itself, which tells when no mail program took it.
    EXPECT_FALSE(contact->openExternalLinks());
    EXPECT_EQ(contact->textInteractionFlags(), Qt::TextBrowserInteraction);
    EXPECT_FALSE(CONTACT_EMAIL.isEmpty());
}

}  // namespace
}  // namespace hmr
