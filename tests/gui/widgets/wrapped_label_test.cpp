// The label's sizes: the same as QLabel's for every text, setting and width, each width laid out
// once, and never stale after anything that changes the layout.
#include <gtest/gtest.h>

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMargins>
#include <QString>
#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "gui/widgets/wrapped_label.h"

namespace hmr {
namespace {

const QString kText = QStringLiteral(
    "Windows 11 can be installed on this PC once its processor, its TPM and its Secure Boot "
    "are checked; the edition stays Pro and every file is kept.");

// A label of ours and a QLabel set up alike, each change made to both.
struct LabelPair {
    WrappedLabel ours;
    QLabel qt;

    explicit LabelPair(const QString& text = kText, bool wrap = true) {
        for (QLabel* label : {static_cast<QLabel*>(&ours), &qt}) {
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(wrap);
            label->setText(text);
        }
    }
    void change(const std::function<void(QLabel&)>& how) {
        how(ours);
        how(qt);
    }
};

// Widths in no order, as nested layouts ask for them.
std::vector<int> shuffled_widths(int step) {
    std::vector<int> widths;
    for (int width = 0; width <= 1400; width += step) {
        widths.push_back(width);
    }
    std::shuffle(widths.begin(), widths.end(), std::mt19937(7));
    return widths;
}

// Texts whose sizes a shortcut could get wrong: short, long, with a line break and a tab of
// their own, right to left, ending in a letter that reaches past its advance (italic), and a
// word longer than most widths.
const QString kTexts[] = {
    QStringLiteral("Pro"),
    kText,
    QStringLiteral("Windows 10 Pro\nthe edition is kept as it is"),
    QStringLiteral("Edition\tPro\twith a tab"),
    QStringLiteral("\u05D7\u05DC\u05D5\u05E0\u05D5\u05EA 10 \u05DE\u05E7\u05E6\u05D5\u05E2\u05D9"),
    QStringLiteral("Upgrade is not available for this staff"),
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT"),
};

struct Setting {
    const char* what;
    std::function<void(QLabel&)> how;
};

// Everything besides the text and the width that goes into QLabel's sizes.
const Setting kSettings[] = {
    {"as made", [](QLabel&) {}},
    {"margin", [](QLabel& l) { l.setMargin(7); }},
    {"indent", [](QLabel& l) { l.setIndent(12); }},
    {"frame, default indent",
     [](QLabel& l) {
         l.setFrameShape(QFrame::Box);
         l.setLineWidth(2);
     }},
    {"contents margins", [](QLabel& l) { l.setContentsMargins(5, 3, 9, 4); }},
    {"right and bottom, indented",
     [](QLabel& l) {
         l.setAlignment(Qt::AlignRight | Qt::AlignBottom);
         l.setIndent(5);
     }},
    {"centred, indented",
     [](QLabel& l) {
         l.setAlignment(Qt::AlignCenter);
         l.setIndent(6);
     }},
    {"minimum width", [](QLabel& l) { l.setMinimumWidth(150); }},
    {"maximum width", [](QLabel& l) { l.setMaximumWidth(120); }},
    {"minimum height", [](QLabel& l) { l.setMinimumHeight(60); }},
    {"italic 18 px",
     [](QLabel& l) {
         QFont font = l.font();
         font.setItalic(true);
         font.setPixelSize(18);
         l.setFont(font);
     }},
};

TEST(WrappedLabel, GivesQLabelsSizesForEveryTextSettingAndWidth) {
    const std::vector<int> widths = shuffled_widths(23);
    for (const bool wrap : {true, false}) {
        for (const Setting& setting : kSettings) {
            for (const QString& text : kTexts) {
                SCOPED_TRACE(testing::Message()
                             << setting.what << ", wrap " << wrap << ": " << text.toStdString());
                LabelPair labels(text, wrap);
                labels.change(setting.how);
                ASSERT_EQ(labels.ours.sizeHint(), labels.qt.sizeHint());
                ASSERT_EQ(labels.ours.minimumSizeHint(), labels.qt.minimumSizeHint());
                for (const int width : widths) {
                    ASSERT_EQ(labels.ours.heightForWidth(width), labels.qt.heightForWidth(width))
                        << width;
                }
            }
        }
    }
}

// Text that does not wrap has one size whatever the width: its size hints lay it out once.
TEST(WrappedLabel, LaysUnwrappedTextOutOnceForBothHints) {
    LabelPair labels(QStringLiteral("Processor"), false);
    EXPECT_EQ(labels.ours.sizeHint(), labels.qt.sizeHint());
    EXPECT_EQ(labels.ours.minimumSizeHint(), labels.qt.minimumSizeHint());
    EXPECT_EQ(labels.ours.layouts_made(), 1);
}

// Each width once; and once a width gives the unwrapped height, no wider one is laid out.
TEST(WrappedLabel, LaysEachWidthOutOnceAndNoWidthWiderThanAnUnwrappedOne) {
    LabelPair labels;
    for (const int width : {80, 200, 420, 200, 80, 420}) {
        EXPECT_EQ(labels.ours.heightForWidth(width), labels.qt.heightForWidth(width)) << width;
    }
    // The unwrapped height, then each distinct width, all broken into lines from one shaping.
    EXPECT_EQ(labels.ours.layouts_made(), 4);
    EXPECT_EQ(labels.ours.shapings_made(), 1);

    const int wide = 1400;  // the whole text on one line
    ASSERT_EQ(labels.qt.heightForWidth(wide), labels.qt.heightForWidth(QWIDGETSIZE_MAX));
    EXPECT_EQ(labels.ours.heightForWidth(wide), labels.qt.heightForWidth(wide));
    const int made = labels.ours.layouts_made();
    for (int width = wide; width <= 3000; width += 100) {
        EXPECT_EQ(labels.ours.heightForWidth(width), labels.qt.heightForWidth(width)) << width;
    }
    EXPECT_EQ(labels.ours.layouts_made(), made);
}

// Each changes the sizes at 200 px, so a remembered size would be wrong.
const Setting kChanges[] = {
    {"text", [](QLabel& l) { l.setText(kText + kText); }},
    {"font",
     [](QLabel& l) {
         QFont font = l.font();
         font.setPixelSize(30);
         l.setFont(font);
     }},
    {"contents margins", [](QLabel& l) { l.setContentsMargins(40, 10, 40, 10); }},
    {"margin", [](QLabel& l) { l.setMargin(30); }},
    {"indent", [](QLabel& l) { l.setIndent(90); }},
    {"wrapping off", [](QLabel& l) { l.setWordWrap(false); }},
    {"minimum height", [](QLabel& l) { l.setMinimumHeight(400); }},
    {"style sheet font", [](QLabel& l) { l.setStyleSheet(QStringLiteral("font-size: 26px;")); }},
};

TEST(WrappedLabel, LaysOutAgainAfterAnythingThatChangesTheSizes) {
    for (const Setting& change : kChanges) {
        SCOPED_TRACE(change.what);
        LabelPair labels;
        const int before = labels.ours.heightForWidth(200);
        const QSize hint_before = labels.ours.sizeHint();
        const int shaped_before = labels.ours.shapings_made();
        labels.change(change.how);
        labels.ours.ensurePolished();
        labels.qt.ensurePolished();
        const int after = labels.ours.heightForWidth(200);
        EXPECT_EQ(after, labels.qt.heightForWidth(200));
        EXPECT_NE(after, before);
        EXPECT_EQ(labels.ours.shapings_made(), shaped_before + 1);
        EXPECT_EQ(labels.ours.sizeHint(), labels.qt.sizeHint());
        EXPECT_EQ(labels.ours.minimumSizeHint(), labels.qt.minimumSizeHint());
        EXPECT_NE(labels.ours.sizeHint(), hint_before);
    }
}

// Rich text is QLabel's own.
TEST(WrappedLabel, LeavesRichTextToQLabel) {
    LabelPair labels(QStringLiteral("<b>Windows</b> 10 Pro and <i>more</i> text to wrap"));
    labels.change([](QLabel& l) { l.setTextFormat(Qt::RichText); });
    EXPECT_EQ(labels.ours.sizeHint(), labels.qt.sizeHint());
    EXPECT_EQ(labels.ours.heightForWidth(90), labels.qt.heightForWidth(90));
    EXPECT_EQ(labels.ours.layouts_made(), 0);
}

}  // namespace
}  // namespace hmr
