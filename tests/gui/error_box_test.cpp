// The message box of the window program's errors.
#include "gui/error_box.h"

#include <gtest/gtest.h>

#include <QMessageBox>

#include "qt_printers.h"
namespace hmr {
namespace {

TEST(ErrorBox, ShowsTheMessageAsTypedUnderTheApplicationsName) {
    // A file name that reads as markup must not render as markup.
    const QString message = q("<b>pc42</b>.reg: line 7: missing closing quote");
    for (const auto icon : {QMessageBox::Critical, QMessageBox::Warning}) {
        const auto box = make_error_box(nullptr, icon, message, q("Hint."));
        EXPECT_EQ(box->icon(), icon);
        EXPECT_EQ(box->windowTitle(), q("Ternwick Harrowmere"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), message);
        EXPECT_EQ(box->informativeText(), q("Hint."));
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    }
}

}  // namespace
}  // namespace hmr
