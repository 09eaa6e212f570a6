// From a mail saved in the mail inbox to its attachment on the pending list: the inbox's watcher,
// the reader opening the mail and the attachment listed, as in the window. Prints the milliseconds:
//   hozonix_bench_mail_pending <data home> <mail file>

#include "application/intake/intake_folder.h"
#include "application/intake/pending_documents.h"
#include "utilities/data_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace hozonix;
using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <data home> <mail file>\n", argv[0]);
        return 2;
    }
    qputenv("XDG_DATA_HOME", argv[1]);
    QCoreApplication::setOrganizationName(u"hozonix"_s);
    QCoreApplication::setApplicationName(u"fumidex"_s);
    QCoreApplication application(argc, argv);
    const QString mail = QString::fromLocal8Bit(argv[2]);
    IntakeFolder &inbox = IntakeFolder::mailInbox();
    inbox.start();
    PendingDocuments &pending = PendingDocuments::instance();
    QElapsedTimer timer;
    // The watcher is set up by the first look; the mail arrives a moment later, whole, as a fetch
    // writes it.
    QTimer::singleShot(500, [&] {
        const QString target = QDir(DataFolders::mailInbox()).filePath(u"bench.eml"_s);
        const QString hidden = QDir(DataFolders::mailInbox()).filePath(u".bench.eml.part"_s);
        timer.start();
        if (!QFile::copy(mail, hidden) || !QFile::rename(hidden, target))
            QCoreApplication::exit(1);
    });
    QObject::connect(&pending, &QAbstractItemModel::rowsInserted, [&] {
        for (int row = 0; row < pending.rowCount(); ++row) {
            if (!pending.at(row).mailPath.isEmpty() && pending.at(row).path != pending.at(row).mailPath) {
                std::printf("%lld\n", static_cast<long long>(timer.elapsed()));
                // The attachment is being read meanwhile: the bench ends here without waiting for it
                // (nor for the reader's threads, which static destruction would pull from under them).
                std::fflush(stdout);
                std::_Exit(0);
            }
        }
    });
    QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });
    return application.exec();
}
