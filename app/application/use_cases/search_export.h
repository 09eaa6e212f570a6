#pragma once

#include "domain/entities/search_records.h"
#include "user_questions.h"

#include <QCoroTask>

#include <optional>

namespace hozonix {

// Writing every record that the search conditions find (not only the rows shown) to a CSV file,
// or with their documents' files to a ZIP file: checks the version, asks where, and writes on the
// data thread with progress. Errors are thrown.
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

    static QString title(Kind kind);

private:
    UserQuestions &m_questions;
};

} // namespace hozonix
