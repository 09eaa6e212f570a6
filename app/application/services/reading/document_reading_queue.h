#pragma once

#include "reading_limits.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

namespace hozonix {

struct ReadDocument;
struct UnreadStoredFile;

// Reads the text of every stored document that has none yet, one at a time through the reader on
// the reading thread, while the program runs: documents asked for again first, then those
// registered or replaced in this session, then the older ones, oldest first. What has been read is
// stored at once, so quitting (which never waits for a reading) loses nothing and the next start
// goes on where this one stopped. Woken by the store's own announcements. One for the program.
class DocumentReadingQueue : public QObject
{
    Q_OBJECT
public:
    static DocumentReadingQueue &instance();

    // Starts the reading (once; later calls do nothing).
    void start();
    // The pause is kept in the settings, so that it holds at the next start too.
    void setPaused(bool paused);
    // The document's current file is read anew, before the others (its text and tries are forgotten).
    QCoro::Task<void> readAgain(qint64 electricFileId);

    bool isPaused() const { return m_paused; }
    // Documents read in this run of the queue, and those read and still to read.
    qint64 done() const { return m_done; }
    qint64 total() const { return m_total; }
    // Whether documents are waiting to be read (reading or paused).
    bool hasWork() const { return m_done < m_total; }
    // Why the reading stopped until the next start (the reader cannot be started, say); empty while it goes on.
    QString stopReason() const { return m_stopReason; }

    // The limits of reading one document (from the settings; tests set their own).
    void setLimits(const ReadingLimits &limits) { m_limits = limits; }
    // While the user is away, a second reader reads beside the first, on the other core; it stops
    // after its document once they are back.
    void setSecondReaderAllowed(bool allowed);

Q_SIGNALS:
    void progressChanged();
    // For tests: a document's text (or its mark) was stored, or its reading was counted as interrupted.
    void documentRead(qint64 electricFileId);
    // What the loop waits for while paused or with nothing to read.
    void resumed();
    void woken();
    void picked();

private:
    explicit DocumentReadingQueue(QObject *parent = nullptr);
    enum class Recount { none, newFiles, everything };

    QCoro::Task<void> run();
    QCoro::Task<void> readNext();
    QCoro::Task<void> recount();
    QCoro::Task<std::optional<UnreadStoredFile>> pickNext();
    QCoro::Task<void> store(UnreadStoredFile file, ReadDocument read, int generation);
    QCoro::Task<void> readBeside();
    void startBeside();
    void comeIn(Recount recount);

    ReadingLimits m_limits;
    // Files are read in the order stored, in two runs that each move past what they have taken:
    // those stored since the queue began (from m_newFrom on) first, then the older ones (from
    // m_oldFrom on). So each pick reads only from where the last one stopped.
    qint64 m_newFrom = 0;
    qint64 m_oldFrom = 0;
    qint64 m_countedUpTo = 0; // the newest stored file when the files to read were last counted
    QList<qint64> m_askedAgain; // documents to read again, first of all
    qint64 m_done = 0;
    qint64 m_total = 0;
    bool m_started = false;
    bool m_paused = false;
    bool m_secondReaderAllowed = false;
    bool m_besideRunning = false;
    // One pick at a time: the second reader's and the first's would otherwise take the same file.
    bool m_picking = false;
    // Counts the restores: a reading begun before one is not stored (its ids may name other files).
    int m_generation = 0;
    Recount m_recount = Recount::everything;
    // Whether the loop waits for `woken` or `resumed`; each is sent once per wait.
    bool m_idle = false;
    bool m_waitingForResume = false;
    QString m_stopReason;
    // Whether texts read before their clues were kept may be waiting for them.
    bool m_cluesOfEarlierTexts = true;
};

} // namespace hozonix
