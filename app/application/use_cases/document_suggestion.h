#pragma once

#include "application/services/reading/document_suggestions.h"
#include "application/services/reading/document_reader.h"
#include "utilities/reading_runner.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace hozonix {

// What a chosen document suggests for its first record: its text read by the reader (within the
// reading limits, apart from the data work), the supplier names stored so far, and the suppliers
// learned from earlier documents. Suggestions are a help: whatever stops them is logged, and the
// user fills the fields as before.
struct DocumentSuggestion
{
    std::optional<DocumentSuggestions> suggestions; // nothing when the document could not be read
    QString failure;                                // then why not
    bool gaveWay = false; // the reading stopped because `turn` gave way: nothing is known of the file

    // `senderAddress`: the address of the mail the document came in, whose earlier documents'
    // supplier is suggested before any clue of the text.
    static QCoro::Task<DocumentSuggestion> of(QString path, ReadingTurn turn = {}, QString senderAddress = {});

    // The same in two steps, for a page read ahead of its turn: the page's text read by the
    // reader, then what it suggests with what the store knows at that moment. Not for e-invoices,
    // whose values are their data's.
    static QCoro::Task<ReadDocument> readPage(QString path, ReadingTurn turn = {});
    static QCoro::Task<DocumentSuggestion> ofPage(QString path, ReadDocument read, QString senderAddress = {});

private:
    static QCoro::Task<DocumentSuggestion> ofEInvoice(QString path, ReadingTurn turn);
};

} // namespace hozonix
