#pragma once

#include <QString>
#include <QTemporaryDir>

namespace hozonix {

// A private folder (mode 0700) in the system's temporary folder for one piece of work: a backup's
// database snapshots, a check's unpacked databases, an export's lists. It goes when the work
// ends; when the process is killed first, its name (prefix and owner process) lets a later start
// of the program or of hozonix-cli recognise and remove it.
class WorkFolder
{
public:
    // Throws with `failureText` and the reason when the folder cannot be made.
    explicit WorkFolder(const QString &failureText);

    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    // Removes the work folders of this user's processes that no longer run; nothing else.
    static void removeLeftovers();

private:
    QTemporaryDir m_folder;
};

} // namespace hozonix
