#pragma once

#include "domain/entities/registered_issuer.h"
#include "utilities/transfer_progress.h"

#include <QStringList>

#include <atomic>
#include <functional>

namespace hozonix {

// Brings the tax agency's register files (the full data and daily differences, as ZIP or CSV,
// in any order) into the held copy. Every file is looked at before anything is written, and the
// held copy changes only when all of them were read to the end.
class InvoiceRegisterImport
{
public:
    struct Outcome
    {
        bool cancelled = false;
        RegisterSummary summary;
        qint64 rows = 0;
        // Rows left out for a broken number or date.
        qint64 broken = 0;
        // For each file, what became of its signature.
        QStringList signatures;
        // The held copy could not be read and was made anew from these files alone.
        bool startedAfresh = false;

        // What the user is told besides the figures, one line each.
        QStringList notes() const;
    };

    // Runs on the calling thread; progress is in bytes of CSV text. `cancel` is looked at
    // between pieces of a few hundred kilobytes. One import runs at a time: while another one
    // (in this or another process) runs, `waitingForOther` is called once and this one waits for
    // it; without it, this one is refused with the user's message.
    static Outcome run(const QStringList &files, const QString &keyFile, const ProgressCallback &progress,
                       const std::atomic_bool &cancel, const std::function<void()> &waitingForOther = {});
};

} // namespace hozonix
