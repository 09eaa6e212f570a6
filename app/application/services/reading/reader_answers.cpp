/*
 * Turns the reader's JSON answers into one ReadDocument. take() runs once per answer and tells the
 * caller whether to expect more: first comes the page count, then the pages, then a closing
 * outcome. The closing answer is accepted at any point, so a file that fails before its pages are
 * counted can still be reported. Page texts gather in m_texts until outcome() joins them.
 */
#include "reader_answers.h"

#include "protocol/reader_protocol.h"
#include "utilities/error_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

ReaderAnswers::ReaderAnswers(int pageLimit, bool pagesLimited)
    : m_pageLimit(pageLimit)
    , m_pagesLimited(pagesLimited)
{
}

ReaderProcess::Answer ReaderAnswers::take(const QJsonObject &answer)
{
    if (answer.contains(u"pages"_s) && m_pages < 0) {
        m_pages = answer.value(u"pages"_s).toInteger(-1);
        // A count that is missing or not a number becomes -1 and is refused here too. The limit
        // itself is allowed: with a limit of 100, 100 pages pass and 101 do not.
        if (m_pages < 0 || (m_pagesLimited && m_pages > m_pageLimit)) {
            m_outcome.failure = u"ページ数（%1）が上限（%2）を超えています"_s.arg(m_pages).arg(m_pageLimit);
            return ReaderProcess::Answer::unexpected;
        }
        return ReaderProcess::Answer::more;
    }
    if (answer.contains(u"page"_s)) {
        // Page numbers start at 0, so the next one due equals the number of texts held. With
        // m_pages at 3, pages 0 to 2 pass and a fourth is refused; before the count is known
        // m_pages is -1, which refuses every page.
        if (answer.value(u"page"_s).toInteger(-1) != m_texts.size() || m_texts.size() >= m_pages
            || !answer.value(u"text"_s).isString())
            return ReaderProcess::Answer::unexpected;
        // Past the bound, the pages are still counted, with no text.
        QString text = answer.value(u"text"_s).toString();
        if (m_textSize + text.size() > maxTextCharacters) {
            // With 2,097,000 of the 2,097,152 characters used, a page of 500 keeps its first 152,
            // and later pages are held as empty strings.
            text.truncate(std::max<qsizetype>(0, maxTextCharacters - m_textSize));
            m_cut = true;
        }
        m_textSize += text.size();
        m_texts.append(std::move(text));
        return ReaderProcess::Answer::more;
    }
    const QString done = answer.value(u"done"_s).toString();
    m_outcome.failure = answer.value(u"failure"_s).toString();
    if (done == QLatin1StringView(reader_protocol::outcome::read))
        m_outcome.result = ReadDocument::Result::read;
    else if (done == QLatin1StringView(reader_protocol::outcome::unreadable) && !m_outcome.failure.isEmpty())
        m_outcome.result = ReadDocument::Result::unreadable;
    else if (done == QLatin1StringView(reader_protocol::outcome::unavailable))
        throw runtimeError(m_outcome.failure.isEmpty() ? u"読み取りプログラムが文字を読み取れません"_s : m_outcome.failure);
    else
        return ReaderProcess::Answer::unexpected;
    return ReaderProcess::Answer::last;
}

ReadDocument ReaderAnswers::outcome() const
{
    ReadDocument outcome = m_outcome;
    outcome.text = m_texts.join(u'\n');
    return outcome;
}

} // namespace hozonix
