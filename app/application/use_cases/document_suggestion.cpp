/*
 * Turns a chosen file into suggested field values, by one of two paths. An e-invoice is read as
 * data and its values are taken directly; any other file is read as a page of text, which ofPage
 * combines with stored supplier names, learned suppliers and the register. Reading goes through
 * ReadingRunner and the lookups through DataRunner, so the two kinds of work stay apart.
 * Exceptions from the reader become an unreadable result, and a failed lookup only makes the
 * suggestions poorer.
 */
#include "document_suggestion.h"

#include "application/services/reading/document_reader.h"
#include "application/services/reading/document_reading_service.h"
#include "application/services/reading/e_invoice.h"
#include "application/services/reading/reading_limits.h"
#include "application/services/reading/supplier_clues.h"
#include "domain/providers/file_types_list.h"
#include "infrastructure/registry/invoice_register_database.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/reading_runner.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The first registration number on the page that is worth offering: a number misread or
// mistyped on the document (wrong in form, or unknown to the held register) is never suggested,
// only named.
struct PageRegistration
{
    // At most one of the two is set; both stay empty when the page has no registration number.
    std::optional<QString> suggested;
    std::optional<QString> unsuggested;
};

// Takes the numbers in the order they were found and stops at the first worth suggesting. With A
// and B on the page, A failing and B passing, B is suggested and A is not mentioned; if both fail,
// A is returned as unsuggested.
PageRegistration registrationNumberOnPage(const QString &text)
{
    PageRegistration page;
    const QStringList numbers = supplier_clues::registrationNumbersIn(text);
    try {
        for (const QString &number : numbers) {
            if (InvoiceRegisterDatabase::check(number, std::nullopt).worthSuggesting()) {
                page.suggested = number;
                return page;
            }
        }
    } catch (const std::exception &error) {
        // An unreadable register is handled like a failed check: control falls through, and the
        // first number is named but not suggested.
        qCWarning(lcService).noquote() << u"DocumentSuggestion: the register not read: "_s % errorText(error);
    }
    if (!numbers.isEmpty())
        page.unsuggested = numbers.constFirst();
    return page;
}

} // namespace

QCoro::Task<DocumentSuggestion> DocumentSuggestion::ofEInvoice(QString path, ReadingTurn turn)
{
    // The lambda captures copies, as it runs while this coroutine is suspended. Its catch turns an
    // exception into an unreadable invoice, so the code after the await handles one kind of
    // result.
    auto reading = ReadingRunner::runAtOnce([path, turn] {
        try {
            return DocumentReader(ReadingLimits::fromSettings(), turn).invoice(path);
        } catch (const std::exception &error) {
            return EInvoice {.result = ReadDocument::Result::unreadable, .failure = errorText(error)};
        }
    });
    const EInvoice invoice = co_await std::move(reading);
    // Asked before read(), so that a reading that gave way is reported through gaveWay and not
    // logged as a failure of the file.
    if (invoice.result == ReadDocument::Result::stopped)
        co_return DocumentSuggestion {std::nullopt, {}, true};
    if (!invoice.read()) {
        qCWarning(lcService).noquote() << u"DocumentSuggestion: 読み取りできません "_s % path % u": "_s % invoice.failure;
        co_return DocumentSuggestion {std::nullopt, invoice.failure};
    }
    co_return DocumentSuggestion {DocumentSuggestions::fromEInvoice(invoice), {}};
}

QCoro::Task<DocumentSuggestion> DocumentSuggestion::of(QString path, ReadingTurn turn, QString senderAddress)
{
    // An e-invoice states its values: they are taken from its data, not guessed from a text.
    if (FileTypesList::isEInvoice(path)) {
        // The sender's address is not passed on: it only helps to guess a supplier, and here the
        // supplier is stated.
        auto stated = ofEInvoice(path, turn);
        co_return co_await std::move(stated);
    }
    auto reading = readPage(path, turn);
    ReadDocument read = co_await std::move(reading);
    auto suggesting = ofPage(std::move(path), std::move(read), std::move(senderAddress));
    co_return co_await std::move(suggesting);
}

QCoro::Task<ReadDocument> DocumentSuggestion::readPage(QString path, ReadingTurn turn)
{
    auto reading = ReadingRunner::runAtOnce([path, turn] {
        try {
            return DocumentReader(ReadingLimits::fromSettings(), turn).read(path);
        } catch (const std::exception &error) {
            return ReadDocument::unreadable(errorText(error));
        }
    });
    co_return co_await std::move(reading);
}

QCoro::Task<DocumentSuggestion> DocumentSuggestion::ofPage(QString path, ReadDocument read, QString senderAddress)
{
    // Giving way and failing both yield no suggestions, but only a failure says something about
    // the file, so the caller must look at gaveWay before it treats the file as unreadable.
    if (read.result == ReadDocument::Result::stopped)
        co_return DocumentSuggestion {std::nullopt, {}, true};
    if (read.result != ReadDocument::Result::read) {
        qCWarning(lcService).noquote() << u"DocumentSuggestion: 読み取りできません "_s % path % u": "_s % read.failure;
        co_return DocumentSuggestion {std::nullopt, read.failure};
    }
    // The supplier names stored, what earlier documents taught and what the register says of the
    // page's numbers, in one trip.
    struct Known
    {
        QStringList suppliers;
        std::optional<LearnedSupplier> learned;
        PageRegistration registration;
    };
    // Each lookup has its own catch, so one that fails leaves its part of Known empty and the next
    // still runs. If the supplier names cannot be loaded, for example, a learned supplier can
    // still be found.
    auto knowing = DataRunner::run([text = read.text, senderAddress] {
        Known known;
        try {
            known.suppliers = DocumentReadingService().supplierNames();
        } catch (const std::exception &error) {
            qCWarning(lcService).noquote() << u"DocumentSuggestion: supplier names not read: "_s % errorText(error);
        }
        try {
            QStringList clues = supplier_clues::in(text);
            // Has to go in front: this clue takes precedence over those from the text.
            if (!senderAddress.isEmpty())
                clues.prepend(supplier_clues::senderClue(senderAddress));
            known.learned = DocumentReadingService().learnedSupplier(clues);
        } catch (const std::exception &error) {
            qCWarning(lcService).noquote() << u"DocumentSuggestion: learned suppliers not read: "_s % errorText(error);
        }
        known.registration = registrationNumberOnPage(text);
        return known;
    });
    const Known known = co_await std::move(knowing);
    DocumentSuggestions suggestions = DocumentSuggestions::fromText(read.text, known.suppliers, known.learned);
    // Set after fromText, so the register's verdict replaces whatever these two fields held.
    suggestions.registrationNumber = known.registration.suggested;
    suggestions.unsuggestedRegistrationNumber = known.registration.unsuggested;
    co_return DocumentSuggestion {suggestions, {}};
}

} // namespace hozonix
