// Widget tests need one QApplication for the whole run, created before any test and set up as
// the program sets it up (style sheet included, so that object names are matched for real).
#include <gtest/gtest.h>

#include <QApplication>

#include "gui/stylesheet.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    app.setStyleSheet(hmr::STYLESHEET);
    return RUN_ALL_TESTS();
}
