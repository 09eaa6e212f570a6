#pragma once

#include "application/services/reading/reading_limits.h"
#include "infrastructure/database/tables/document_texts_table_provider.h"

#include <QCoroTask>
#include <QObject>

namespace hozonix {

// Reads the text of every stored document that has none yet, one at a time on the reading
// thread, while the program runs: documents registered or replaced in this session first, then
// the older ones, oldest first. What has been read is stored at once, so quitting loses nothing
// and the next start goes on where this one stopped. One for the program.
class DocumentReadingQueue : public QObject
{
    Q_OBJECT
public:
    static DocumentReadingQueue &instance();

    // Starts the reading (once; later calls do nothing).
    void start();
    // Documents were stored or replaced: count them in and read them next.
    void wake();
    // The data were replaced (a restore): everything is counted and looked through anew.
    void dataReplaced();
    void setPaused(bool paused);

    bool isPaused() const { return m_paused; }
    // Documents read in this run of the queue, and those read and still to read.
    qint64 done() const { return m_done; }
    qint64 total() const { return m_total; }
    // Whether documents are waiting to be read (reading or paused).
    bool hasWork() const { return m_done < m_total; }

    // The limits of reading one document (from the settings; tests set their own).
    void setLimits(const ReadingLimits &limits) { m_limits = limits; }

Q_SIGNALS:
    void progressChanged();
    // For tests: a document's text (or its mark) was stored.
    void documentRead(qint64 electricFileId);
    // What the loop waits for while paused or with nothing to read.
    void resumed();
    void woken();

private:
    explicit DocumentReadingQueue(QObject *parent = nullptr);
    enum class Recount { none, newFiles, everything };

    QCoro::Task<void> run();
    QCoro::Task<void> recount();
    QCoro::Task<std::optional<UnreadStoredFile>> pickNext();
    void comeIn(Recount recount);

    ReadingLimits m_limits;
    // Files are read in the order stored, in two runs that each move past what they have taken:
    // those stored since the queue began (from m_newFrom on) first, then the older ones (from
    // m_oldFrom on). So each pick reads only from where the last one stopped.
    qint64 m_newFrom = 0;
    qint64 m_oldFrom = 0;
    qint64 m_countedUpTo = 0; // the newest stored file when the files to read were last counted
    qint64 m_done = 0;
    qint64 m_total = 0;
    bool m_started = false;
    bool m_paused = false;
    Recount m_recount = Recount::everything;
    bool m_idle = false;
};

} // namespace hozonix
