#pragma once

#include "application/services/export/handover_set.h"
#include "domain/entities/search_records.h"
#include "user_questions.h"

#include <QCoroTask>

#include <optional>

namespace hozonix {

// Writing every record that the search conditions find (not only the rows shown) to a CSV file,
// or with their documents' files to a ZIP file: checks the version, asks where, and writes on the
// data thread with progress; or handing them over with every version of their files and the proof
// of their history. Errors are thrown.
class SearchExport
{
public:
    enum class Kind { csv, csvWithFiles };

    explicit SearchExport(UserQuestions &questions)
        : m_questions(questions)
    {
    }

    // How many records (or, with their files, documents) were written; nothing when the user chose no file.
    QCoro::Task<std::optional<qint64>> run(NewSearchParameter conditions, Kind kind);

    // The records the conditions find as a hand-over set for a tax inspection, in a ZIP file the
    // user names; nothing when the user chose no file.
    QCoro::Task<std::optional<HandoverSummary>> runHandover(NewSearchParameter conditions);

    static QString title(Kind kind);
    static const QString handoverTitle;

private:
    UserQuestions &m_questions;
};

} // namespace hozonix
