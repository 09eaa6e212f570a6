// How long a drop of many files takes to appear on the registration screen: from the drop to the
// pending list painted with every file in it (offscreen), against its budget. Prints one row of
// the table "| what | ours | reference | ratio |":
//   hozonix_bench_pending_list <data home> [files]

#include "application/intake/pending_documents.h"
#include "presentation/ui_kit/full_page.h"
#include "presentation/view/file_add_area/file_add_area_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <cstdio>

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {
constexpr double budgetMs = 300;
}

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <data home> [files]\n", argv[0]);
        return 2;
    }
    qputenv("XDG_DATA_HOME", argv[1]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName(u"hozonix"_s);
    QApplication::setApplicationName(u"fumidex"_s);
    QApplication application(argc, argv);
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 500;

    QTemporaryDir sources(QDir(QDir::tempPath()).filePath(u"hozonix-list-XXXXXX"_s));
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(sources.path()).filePath(u"スキャン_%1.pdf"_s.arg(i + 1, 4, 10, QChar(u'0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("%PDF-1.4 stand-in") <= 0)
            return 1;
        paths << path;
    }
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.resize(1280, 900);
    window.show();
    auto *page = new FileAddAreaView;
    FullPage::open(window.centralWidget(), page);
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    PendingDocuments &pending = PendingDocuments::instance();
    pending.add(paths);
    while (pending.isListing())
        QApplication::processEvents();
    window.repaint();
    const double shown = double(timer.nsecsElapsed()) / 1e6;
    if (pending.rowCount() != count)
        return 1;
    std::printf("| list of %d pending files shown after the drop | %.1f ms | budget %.0f ms | %s |\n", count, shown,
                budgetMs, shown <= budgetMs ? "met" : "over");
    std::fflush(stdout);
    // Quits without waiting for the background reading that the list started.
    std::_Exit(0);
}
