#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace hozonix {

// The save and open dialogs of the platform. Awaited, never run in a nested event loop;
// tests replace them with scripted answers. Filters are Qt name filters ("PDF (*.pdf)").
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    virtual QCoro::Task<std::optional<QString>> saveFileName(QWidget *parent, QString suggestedName,
                                                             QStringList filters) = 0;
    virtual QCoro::Task<std::optional<QString>> openFileName(QWidget *parent, QStringList filters) = 0;
    // Several existing files (none when cancelled), or one folder.
    virtual QCoro::Task<QStringList> openFileNames(QWidget *parent, QStringList filters) = 0;
    virtual QCoro::Task<std::optional<QString>> existingFolder(QWidget *parent) = 0;

    static FileDialogs &instance();
    // Replaces the dialogs for the rest of the run; nullptr brings back the platform's.
    static void setInstance(FileDialogs *dialogs);
};

} // namespace hozonix
