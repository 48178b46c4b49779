// A second floor: the bare program plus one label laid out, so that it loads the font database
// as every program that shows text must.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Ternwick Harrowmere"));
    label.adjustSize();
    return 0;
}
