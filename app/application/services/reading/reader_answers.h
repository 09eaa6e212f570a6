#pragma once

#include "document_reader.h"
#include "infrastructure/reading/reader_process.h"

#include <QJsonObject>
#include <QStringList>

namespace hozonix {

// The reader's answers to one request, checked as they come: nothing it says is taken on trust.
// Its page count must be within the page limit (for a reading), its pages must come in turn and
// no more than it said, one document's text is cut at `maxTextCharacters`, and its last answer
// must be one of the outcomes the protocol knows.
class ReaderAnswers
{
public:
    // 4 MiB in memory.
    static constexpr qsizetype maxTextCharacters = 2 * 1024 * 1024;

    // `pagesLimited`: a reading, held to the page limit (an open check renders every page for the
    // viewer, which has no limit of its own).
    ReaderAnswers(int pageLimit, bool pagesLimited);

    // Raises when the reader says it cannot read at all (no fault of the file).
    ReaderProcess::Answer take(const QJsonObject &answer);

    // The pages it said the document has, -1 before it said.
    qint64 pages() const { return m_pages; }
    qsizetype pagesRead() const { return m_texts.size(); }
    bool cut() const { return m_cut; }
    // What it answered: the result and failure of its last answer, the text of the pages read.
    ReadDocument outcome() const;

private:
    int m_pageLimit;
    bool m_pagesLimited;
    qint64 m_pages = -1;
    QStringList m_texts;
    qsizetype m_textSize = 0;
    bool m_cut = false;
    ReadDocument m_outcome;
};

} // namespace hozonix
