/*
 * Writes the records found by a search to a file the user picks. Both exports follow the same
 * steps: check the data's version, ask for the path, show progress, then write on the data thread.
 * The version check comes first, so data of a newer program stop the export before the user is
 * asked anything. No path means no export and an empty result.
 */
#include "search_export.h"

#include "application/services/export/search_export_service.h"
#include "current_database.h"
#include "domain/providers/document_types_list.h"
#include "utilities/data_runner.h"

using namespace Qt::StringLiterals;

namespace hozonix {

const QString SearchExport::handoverTitle = u"提出用データの作成"_s;

QString SearchExport::title(Kind kind)
{
    return kind == Kind::csvWithFiles ? u"ファイルも出力"_s : u"CSV出力"_s;
}

QCoro::Task<std::optional<qint64>> SearchExport::run(NewSearchParameter conditions, Kind kind)
{
    // Decides both the file type offered and the service method called, so the two cannot
    // disagree.
    const bool withFiles = kind == Kind::csvWithFiles;
    auto checking = requireCurrentDatabase();
    co_await std::move(checking);
    auto choosing = withFiles ? m_questions.chooseSavePath(u"検索結果.zip"_s, {u"ZIP (*.zip)"_s})
                              : m_questions.chooseSavePath(u"検索結果.csv"_s, {u"CSV (*.csv)"_s});
    const std::optional<QString> path = co_await std::move(choosing);
    if (!path)
        co_return std::nullopt;
    // Held in the coroutine until the writing has ended; the data thread gets only its reporter.
    const auto progress = m_questions.showProgress(title(kind));
    // Everything is captured by value, since the lambda runs on another thread while this
    // coroutine waits.
    auto writing = DataRunner::run([withFiles, conditions, columns = searchExportColumns(), path = *path,
                                    reporter = progress->reporter()] {
        SearchExportService service;
        return withFiles ? service.exportWithFiles(conditions, columns, documentTypesListProvider(), path, reporter)
                         : service.exportCsv(conditions, columns, documentTypesListProvider(), path, reporter);
    });
    co_return co_await std::move(writing);
}

QCoro::Task<std::optional<HandoverSummary>> SearchExport::runHandover(NewSearchParameter conditions)
{
    auto checking = requireCurrentDatabase();
    co_await std::move(checking);
    auto choosing = m_questions.chooseSavePath(u"提出用データ.zip"_s, {u"ZIP (*.zip)"_s});
    const std::optional<QString> path = co_await std::move(choosing);
    if (!path)
        co_return std::nullopt;
    // A name typed without the ending gets it here: "audit" becomes "audit.zip", while "audit.zip"
    // is kept as it is.
    const QString target = HandoverSet::isZip(*path) ? *path : *path % u".zip"_s;
    const auto progress = m_questions.showProgress(handoverTitle);
    auto writing = DataRunner::run([conditions, target, reporter = progress->reporter()] {
        return HandoverSet::write(conditions, documentTypesListProvider(), target, reporter);
    });
    co_return co_await std::move(writing);
}

} // namespace hozonix
