// The wrapped label's remembered heights: the same as QLabel's, laid out once per width, and
// never stale after anything that changes the layout.
#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>
#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "gui/wrapped_label.h"

namespace hmr {
namespace {

const QString kText = QStringLiteral(
    "Windows 11 can be installed on this PC once its processor, its TPM and its Secure Boot "
    "are checked; the edition stays Pro and every file is kept.");

// A wrapped label and a plain QLabel set up alike, each change made to both.
struct LabelPair {
    WrappedLabel wrapped;
    QLabel plain;

    LabelPair() {
        for (QLabel* label : {static_cast<QLabel*>(&wrapped), &plain}) {
            label->setWordWrap(true);
            label->setText(kText);
        }
    }
    void change(const std::function<void(QLabel&)>& how) {
        how(wrapped);
        how(plain);
    }
};

TEST(WrappedLabel, GivesQLabelsHeightsLayingEachWidthOutOnce) {
    LabelPair labels;
    for (const int width : {80, 200, 420, 1000, 200, 80, 420}) {
        EXPECT_EQ(labels.wrapped.heightForWidth(width), labels.plain.heightForWidth(width))
            << width;
    }
    EXPECT_EQ(labels.wrapped.layouts_made(), 4);
}

// Texts whose heights a width could get wrong: short, long, with a line break of its own, ending
// in a letter that reaches past its advance (italic), and a word longer than most widths.
struct SweptText {
    const char* what;
    QString text;
    bool italic;
};

const SweptText kSweptTexts[] = {
    {"short", QStringLiteral("Pro"), false},
    {"sentence", kText, false},
    {"own line break", QStringLiteral("Windows 10 Pro\nthe edition is kept as it is"), false},
    {"overhanging last letter", QStringLiteral("Upgrade is not available for this staff"), true},
    {"long word", QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT"), false},
};

TEST(WrappedLabel, EveryWidthGivesQLabelsHeightWiderOnesUnwrappedAreNotLaidOut) {
    std::vector<int> widths;
    for (int width = 1; width <= 1400; width += 3) {
        widths.push_back(width);
    }
    // In no order, as nested layouts ask.
    std::shuffle(widths.begin(), widths.end(), std::mt19937(7));
    for (const SweptText& swept : kSweptTexts) {
        SCOPED_TRACE(swept.what);
        LabelPair labels;
        labels.change([&swept](QLabel& label) {
            label.setTextFormat(Qt::PlainText);
            label.setText(swept.text);
            QFont font = label.font();
            font.setItalic(swept.italic);
            label.setFont(font);
        });
        for (const int width : widths) {
            ASSERT_EQ(labels.wrapped.heightForWidth(width), labels.plain.heightForWidth(width))
                << width;
        }
        // Widths wider than an unwrapped one were answered without a layout.
        EXPECT_LT(labels.wrapped.layouts_made(), static_cast<int>(widths.size()));

        // Once unwrapped at 1400 px, no wider width is laid out.
        labels.change([](QLabel& label) { label.setIndent(1); });
        const int made = labels.wrapped.layouts_made();
        for (int width = 1400; width <= 3000; width += 100) {
            ASSERT_EQ(labels.wrapped.heightForWidth(width), labels.plain.heightForWidth(width))
                << width;
        }
        EXPECT_EQ(labels.wrapped.layouts_made(), made + 1);
    }
}

struct Change {
    const char* what;
    std::function<void(QLabel&)> how;
};

// Each changes the height at 200 px, so a remembered height would be wrong.
const Change kChanges[] = {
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
    {"style sheet font", [](QLabel& l) { l.setStyleSheet(QStringLiteral("font-size: 26px;")); }},
};

TEST(WrappedLabel, LaysOutAgainAfterAnythingThatChangesTheHeight) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        LabelPair labels;
        const int before = labels.wrapped.heightForWidth(200);
        labels.change(change.how);
        labels.wrapped.ensurePolished();
        labels.plain.ensurePolished();
        const int after = labels.wrapped.heightForWidth(200);
        EXPECT_EQ(after, labels.plain.heightForWidth(200));
        EXPECT_NE(after, before);
    }
}

}  // namespace
}  // namespace hmr
