/*
 * Loads the app module as a shared library, looks up its C entry point by name and calls it with
 * the host's window. load() must have succeeded before start(), which calls the stored pointer
 * without testing it.
 */
#include "app_module.h"

#include <QCoreApplication>
#include <QDir>

#include <vector>

using namespace Qt::StringLiterals;

namespace hozonix {

QString AppModule::defaultPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"data/app.so"_s);
}

AppModule::AppModule(const QString &path)
    : m_library(path)
{
}

bool AppModule::load()
{
    if (!m_library.load()) {
        m_error = m_library.errorString();
        return false;
    }
    m_entry = reinterpret_cast<Entry>(m_library.resolve("hozonix_app_main"));
    if (!m_entry) {
        m_error = m_library.errorString();
        return false;
    }
    return true;
}

bool AppModule::start(QMainWindow *window, const QByteArrayList &arguments)
{
    // Borrowed pointers into `arguments`, without a closing null; the count marks the end.
    std::vector<const char *> argv;
    argv.reserve(arguments.size());
    for (const QByteArray &argument : arguments)
        argv.push_back(argument.constData());
    return m_entry(window, static_cast<int>(argv.size()), argv.data()) == 0;
}

} // namespace hozonix
