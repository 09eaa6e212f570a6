/*
 * Loads shared libraries on demand and hands out the table pointer that their entry function
 * returns. A request is first looked up by file name in a cache; on a miss the library is loaded,
 * its entry symbol resolved and called, and the result stored. A later change of folder therefore
 * has no effect on modules already in the cache.
 */
#include "module_library.h"

#include "utilities/error_text.h"
#include "utilities/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLibrary>
#include <QMutex>

using namespace Qt::StringLiterals;

namespace hozonix::module_library {

namespace {

QString &folderSet()
{
    static QString folder;
    return folder;
}

QString folder()
{
    return folderSet().isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(u"data"_s) : folderSet();
}

} // namespace

void setFolder(const QString &folder)
{
    folderSet() = folder;
}

const void *functionTable(const QString &fileName, const char *entrySymbol, const QString &failureText)
{
    using Entry = const void *(*)();
    static QMutex mutex;
    static QHash<QString, const void *> loaded;
    // Held during the load as well, so two threads asking for the same module cannot both load it.
    const QMutexLocker lock(&mutex);
    if (const void *table = loaded.value(fileName))
        return table;
    QElapsedTimer timer;
    timer.start();
    // Never unloaded: documents and views made by the module live until the program ends.
    auto *module = new QLibrary(QDir(folder()).filePath(fileName));
    const auto entry = reinterpret_cast<Entry>(module->resolve(entrySymbol));
    if (!entry) {
        // Taken before the delete, because the library object holds the error text.
        const QString reason = module->errorString();
        delete module;
        throw runtimeError(failureText % u"（"_s % reason % u"）"_s);
    }
    const void *table = entry();
    loaded.insert(fileName, table);
    qCDebug(lcService).noquote() << u"module_library: "_s % fileName % u" loaded in"_s << timer.elapsed() << "ms";
    return table;
}

} // namespace hozonix::module_library
