#pragma once

#include "application/services/reading/reading_limits.h"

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
    // Documents were stored, replaced or restored: count them in and read them next.
    void wake();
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
    QCoro::Task<void> run();
    QCoro::Task<void> recount();

    ReadingLimits m_limits;
    qint64 m_newerThan = 0;
    qint64 m_done = 0;
    qint64 m_total = 0;
    bool m_started = false;
    bool m_paused = false;
    bool m_recount = false;
    bool m_idle = false;
};

} // namespace hozonix
