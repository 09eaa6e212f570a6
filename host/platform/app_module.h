#pragma once

#include <QByteArrayList>
#include <QLibrary>
#include <QString>

class QMainWindow;

namespace hozonix {

// The app module (data/app.so beside the executable) and its one entry point.
class AppModule
{
public:
    // The module's path, found from the executable's own folder, never the working folder.
    static QString defaultPath();

    explicit AppModule(const QString &path);

    // Loads the module and finds its entry; on failure errorString() says why.
    bool load();
    QString errorString() const { return m_error; }
    QString path() const { return m_library.fileName(); }

    // Hands the window and the arguments to the module; true when it started.
    bool start(QMainWindow *window, const QByteArrayList &arguments);

private:
    using Entry = int (*)(QMainWindow *, int, const char *const *);

    QLibrary m_library;
    Entry m_entry = nullptr;
    QString m_error;
};

} // namespace hozonix
