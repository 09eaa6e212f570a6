/*
 * Imports register files in one update that is committed only at the end. Signatures are described
 * for all files first, then the import lock is taken, and then each source streams its CSV text
 * through an InvoiceRegisterCsv, which hands rows to the update. Row counts and the newest update
 * are summed up over all CSVs for the outcome. A cancelled run returns before the commit.
 */
#include "invoice_register_import.h"

#include "infrastructure/registry/invoice_register_database.h"
#include "infrastructure/registry/invoice_register_source.h"
#include "infrastructure/registry/register_import_lock.h"
#include "register_signature.h"
#include "utilities/crash_point.h"
#include "utilities/logging.h"

#include <QFileInfo>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace hozonix {

QStringList InvoiceRegisterImport::Outcome::notes() const
{
    QStringList lines = signatures;
    if (startedAfresh)
        lines.append(u"それまでの公表データは読めなかったため、作り直しました。全件データを取り込んでください。"_s);
    return lines;
}

InvoiceRegisterImport::Outcome InvoiceRegisterImport::run(const QStringList &files, const QString &keyFile,
                                                          const ProgressCallback &progress,
                                                          const std::atomic_bool &cancel,
                                                          const std::function<void()> &waitingForOther)
{
    qCDebug(lcService).noquote() << u"InvoiceRegisterImport.run start. files -> "_s % QString::number(files.size());
    Outcome outcome;
    std::vector<InvoiceRegisterSource> sources;
    TransferProgress done;
    done.filesTotal = files.size();
    for (const QString &file : files) {
        sources.emplace_back(file);
        done.bytesTotal += sources.back().size();
        // A signature that does not fit raises here, before the lock is taken or an update begun.
        outcome.signatures.append(
            RegisterSignature::describe(RegisterSignature::check(file, keyFile), QFileInfo(file).fileName()));
    }

    // No lock means the wait was cancelled. The lock is declared before the update, so it is
    // destroyed after it and covers the update's whole life.
    const std::optional<RegisterImportLock> lock = RegisterImportLock::take(waitingForOther, cancel);
    if (!lock) {
        outcome.cancelled = true;
        return outcome;
    }
    InvoiceRegisterDatabase::Update update(*lock);
    int newestUpdate = 0;
    for (const InvoiceRegisterSource &source : sources) {
        std::unique_ptr<InvoiceRegisterCsv> csv;
        // Closes the current CSV and adds its figures to the outcome. It does nothing before a
        // source has named its first CSV.
        const auto finishCsv = [&] {
            if (!csv)
                return;
            csv->finish();
            outcome.rows += csv->rows();
            outcome.broken += csv->broken();
            // The highest value wins, so the order in which the files were given does not matter.
            newestUpdate = std::max(newestUpdate, csv->newestUpdate());
        };
        const bool complete = source.read(
            [&](const QString &name) {
                // One source can hold several CSVs. The previous one is finished here when the
                // next begins; the last one is finished after the read returns.
                finishCsv();
                csv = std::make_unique<InvoiceRegisterCsv>(
                    name, [&update](const InvoiceRegisterCsv::Row &row) { update.apply(row); });
            },
            [&](const char *data, qsizetype size) {
                // Returning false stops the read, which then counts as incomplete. Cancel is
                // looked at only here once the lock is held, so a request after the last piece no
                // longer stops the commit.
                if (cancel.load())
                    return false;
                csv->feed(data, size);
                done.bytesDone += size;
                if (progress)
                    progress(done);
                crashPoint("register-import-piece");
                return true;
            });
        if (!complete) {
            outcome.cancelled = true;
            qCDebug(lcService).noquote() << u"InvoiceRegisterImport.run cancelled."_s;
            return outcome;
        }
        finishCsv();
        ++done.filesDone;
        if (progress)
            progress(done);
    }
    // Reached only when every source was read to its end; the rows applied so far are committed
    // together.
    outcome.summary = update.commit(newestUpdate);
    outcome.startedAfresh = update.startedAfresh();
    qCDebug(lcService).noquote() << u"InvoiceRegisterImport.run end. rows -> "_s % QString::number(outcome.rows)
            % u" broken -> "_s % QString::number(outcome.broken);
    return outcome;
}

} // namespace hozonix
