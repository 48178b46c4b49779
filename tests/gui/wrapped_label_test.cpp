// The wrapped label's remembered heights: the same as QLabel's, laid out once per width, and
// never stale after anything that changes the layout.
#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>
#include <functional>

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
