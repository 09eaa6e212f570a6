// The reference for start-up time and memory: a Qt program that shows one empty window of the
// program's size, or with a text given, that text in one label in the program's Japanese font.
// It reports like the program does (see startup_probe.h).
#include "utilities/startup_probe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1280, 900);
    if (argc > 1) {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP")));
        window.setCentralWidget(new QLabel(QString::fromUtf8(argv[1])));
    }
    window.show();
    hozonix::startup_probe::contentShown();
    return application.exec();
}
