#pragma once

#include "utilities/file_identity.h"

#include <QCoroTask>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>

namespace hozonix {

// A folder whose files join the pending documents: the folder where a scanner or a mail program
// saves documents ("取り込みフォルダ", [intake] folder in "settings.ini", none by default), and the
// data root's mail inbox, where the mailbox's new mails are saved. Its PDF, JPG and PNG files and
// saved mails join the pending documents, each once: at start, when the folder announces a change,
// and every minute for network folders that announce nothing. A file whose size still changes is
// being written and waits for the next look. A registered document's file moves into "登録済み",
// an excluded one into "除外" (never deleted).
class IntakeFolder : public QObject
{
    Q_OBJECT
public:
    static inline const QString registeredFolder = QStringLiteral("登録済み");
    static inline const QString excludedFolder = QStringLiteral("除外");

    // The intake folder of the settings.
    static IntakeFolder &instance();
    // The mail inbox (its mails are written whole before they get their name).
    static IntakeFolder &mailInbox();

    static QString configuredPath();
    static void setConfiguredPath(const QString &path);

    // Starts watching the folder (once; later calls do nothing).
    void start();
    // Watches the folder anew (the setting changed).
    void restart();
    // What keeps the folder from being read, in words for the user; empty while all is well.
    QString problem() const { return m_problem; }
    // Moves the intake file into the subfolder, under a free name ("請求書 (2).pdf" when the name is
    // taken); the new path. Raises, naming the file, when it cannot be moved.
    static QString moveInto(const QString &file, const QString &subfolder);
    // Whether the file lies in the intake folder or the mail inbox itself (not in a subfolder).
    static bool holds(const QString &file);

    // The time a file's size must stay the same before it is taken, and between regular looks.
    void setIntervals(int settleMs, int scanMs);

Q_SIGNALS:
    void problemChanged();

private:
    // `path` gives the folder (empty: none); `name` names it in a problem ("取り込みフォルダ").
    IntakeFolder(std::function<QString()> path, QString name);
    void scan();
    QCoro::Task<void> look();
    void scheduleScan(int delayMs);
    void setProblem(const QString &problem);

    std::function<QString()> m_path;
    QString m_name;
    QString m_folder;
    QFileSystemWatcher m_watcher;
    QTimer m_regular;
    QTimer m_next;
    // Files seen still growing, with the size they had at the last look.
    QHash<QString, qint64> m_growing;
    // Files handed to the pending documents in this run, as they were then.
    QHash<QString, FileIdentity> m_taken;
    QString m_problem;
    int m_settleMs = 2000;
    // Made when it is missing (the mail inbox, which is the program's own).
    bool m_makeFolder = false;
    bool m_started = false;
    bool m_scanning = false;
    bool m_scanAgain = false;
};

} // namespace hozonix
