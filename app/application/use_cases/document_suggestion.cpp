#include "document_suggestion.h"

#include "application/services/reading/document_reader.h"
#include "application/services/reading/document_reading_service.h"
#include "application/services/reading/reading_limits.h"
#include "application/services/reading/supplier_clues.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/logging.h"
#include "utilities/reading_runner.h"

using namespace Qt::StringLiterals;

namespace hozonix {

QCoro::Task<DocumentSuggestion> DocumentSuggestion::of(QString path)
{
    auto naming = DataRunner::run([] {
        try {
            return DocumentReadingService().supplierNames();
        } catch (const std::exception &error) {
            qCWarning(lcService).noquote() << u"DocumentSuggestion: supplier names not read: "_s % errorText(error);
            return QStringList();
        }
    });
    auto reading = ReadingRunner::runAtOnce([path] {
        try {
            return DocumentReader(ReadingLimits::fromSettings(), ReadingRunner::stopRequested()).read(path);
        } catch (const std::exception &error) {
            return ReadDocument::unreadable(errorText(error));
        }
    });
    const QStringList suppliers = co_await std::move(naming);
    const ReadDocument read = co_await std::move(reading);
    if (read.result != ReadDocument::Result::read) {
        qCWarning(lcService).noquote() << u"DocumentSuggestion: 読み取りできません "_s % path % u": "_s % read.failure;
        co_return DocumentSuggestion {std::nullopt, read.failure};
    }
    auto learning = DataRunner::run([text = read.text]() -> std::optional<LearnedSupplier> {
        try {
            return DocumentReadingService().learnedSupplier(supplier_clues::in(text));
        } catch (const std::exception &error) {
            qCWarning(lcService).noquote() << u"DocumentSuggestion: learned suppliers not read: "_s % errorText(error);
            return std::nullopt;
        }
    });
    const std::optional<LearnedSupplier> learned = co_await std::move(learning);
    co_return DocumentSuggestion {DocumentSuggestions::fromText(read.text, suppliers, learned), {}};
}

} // namespace hozonix
