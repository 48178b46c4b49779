// The floor for start-up: a Qt Widgets program that creates its application and one widget and
// exits at once. harrowmere --selftest is measured against it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QWidget widget;
    widget.ensurePolished();
    return 0;
}
