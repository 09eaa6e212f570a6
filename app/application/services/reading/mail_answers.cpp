/*
 * Builds one SavedMail from the reader's successive answers: a summary with the headers, body and
 * attachment list, then the attachments' bytes in chunks if they were asked for, then a closing
 * outcome. Each answer is checked against what came before, and the sizes given in the summary
 * bind the chunks that follow. An answer out of order or out of bounds is reported as unexpected.
 */
#include "mail_answers.h"

#include "protocol/reader_protocol.h"
#include "reader_answers.h"
#include "utilities/error_text.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Text that is too long is shortened rather than refused, and a value that is no string becomes
// empty.
QString cut(const QJsonValue &value, qsizetype limit)
{
    return value.toString().left(limit);
}

bool isKnownKind(const QString &kind)
{
    return kind.isEmpty() || kind == u"pdf"_s || kind == u"jpg"_s || kind == u"png"_s || kind == u"xml"_s;
}

} // namespace

qsizetype SavedMail::documentCount() const
{
    return std::count_if(attachments.cbegin(), attachments.cend(), [](const MailAttachment &a) { return a.isDocument(); });
}

MailAnswers::MailAnswers(qint64 mailBytes, bool withFiles)
    : m_mailBytes(mailBytes)
    , m_withFiles(withFiles)
{
}

ReaderProcess::Answer MailAnswers::take(const QJsonObject &answer)
{
    // Only the first summary is taken, so a later one cannot replace attachments that have already
    // received bytes.
    if (answer.contains(u"mail"_s) && !m_summarised)
        return takeSummary(answer.value(u"mail"_s).toObject()) ? ReaderProcess::Answer::more : ReaderProcess::Answer::unexpected;
    if (answer.contains(u"file"_s))
        return takeChunk(answer) ? ReaderProcess::Answer::more : ReaderProcess::Answer::unexpected;
    const QString done = answer.value(u"done"_s).toString();
    m_mail.failure = answer.value(u"failure"_s).toString().left(maxHeaderCharacters);
    // The reader's word that it has read the mail is not enough: the summary must have come and
    // the files must be whole.
    if (done == QLatin1StringView(reader_protocol::outcome::read) && m_summarised && filesComplete()) {
        m_mail.result = ReadDocument::Result::read;
    } else if (done == QLatin1StringView(reader_protocol::outcome::unreadable) && !m_mail.failure.isEmpty()) {
        // The mail is replaced as a whole, so headers and attachments gathered before the failure
        // do not stay in an unreadable result.
        m_mail = SavedMail { .result = ReadDocument::Result::unreadable, .failure = m_mail.failure };
    } else if (done == QLatin1StringView(reader_protocol::outcome::unavailable)) {
        // This outcome concerns the reading program and not the mail, so it is thrown instead of
        // being stored as a result.
        throw runtimeError(m_mail.failure.isEmpty() ? u"読み取りプログラムがメールを読めません"_s : m_mail.failure);
    } else {
        return ReaderProcess::Answer::unexpected;
    }
    return ReaderProcess::Answer::last;
}

bool MailAnswers::takeSummary(const QJsonObject &summary)
{
    MailHeaders &headers = m_mail.headers;
    headers.from = cut(summary.value(u"from"_s), maxHeaderCharacters);
    headers.fromAddress = cut(summary.value(u"fromAddress"_s), maxHeaderCharacters).toLower();
    headers.to = cut(summary.value(u"to"_s), maxHeaderCharacters);
    headers.cc = cut(summary.value(u"cc"_s), maxHeaderCharacters);
    headers.subject = cut(summary.value(u"subject"_s), maxHeaderCharacters);
    headers.messageId = cut(summary.value(u"messageId"_s), maxHeaderCharacters);
    headers.date = QDateTime::fromString(cut(summary.value(u"date"_s), 64), Qt::ISODate);
    m_mail.body = cut(summary.value(u"body"_s), ReaderAnswers::maxTextCharacters);
    const QJsonArray attachments = summary.value(u"attachments"_s).toArray();
    // A list that is too long is refused, not shortened, because chunks refer to attachments by
    // their place in it.
    if (attachments.size() > maxAttachments)
        return false;
    qint64 documentBytes = 0;
    for (const QJsonValue &value : attachments) {
        const QJsonObject object = value.toObject();
        MailAttachment attachment { .name = cut(object.value(u"name"_s), maxNameCharacters),
            .declaredType = cut(object.value(u"type"_s), maxNameCharacters),
            .kind = object.value(u"kind"_s).toString(),
            .size = object.value(u"size"_s).toInteger(-1),
            .forwarded = object.value(u"forwarded"_s).toBool() };
        // A missing size or one that is no integer was read as -1 and fails here.
        if (!isKnownKind(attachment.kind) || attachment.size < 0 || attachment.size > m_mailBytes)
            return false;
        if (attachment.isDocument())
            documentBytes += attachment.size;
        m_mail.attachments.append(std::move(attachment));
    }
    m_summarised = true;
    // Sizes that pass one by one may still be too much together: in a mail of 1,000 bytes, two
    // documents of 600 each are refused.
    return documentBytes <= m_mailBytes;
}

// The chunks of one attachment after another, each attachment whole before the next.
bool MailAnswers::takeChunk(const QJsonObject &answer)
{
    if (!m_withFiles || !m_summarised)
        return false;
    const qint64 index = answer.value(u"file"_s).toInteger(-1);
    // The index may stay or move forward but not go back, so an attachment once left cannot grow
    // any more.
    if (index < 0 || index >= m_mail.attachments.size() || index < m_file || !m_mail.attachments.at(index).isDocument())
        return false;
    if (index != m_file) {
        // Moving on requires the attachment being left to be whole; a negative m_file means there
        // is none yet. A document passed over altogether is caught by filesComplete at the end.
        if (m_file >= 0 && m_mail.attachments.at(m_file).bytes.size() != m_mail.attachments.at(m_file).size)
            return false;
        m_file = index;
    }
    const QString data = answer.value(u"data"_s).toString();
    // Base64 writes 3 bytes as 4 characters, and the added group covers a last incomplete one: a
    // limit of 100 bytes would allow 34 groups, or 136 characters. The length is tested before
    // anything is decoded.
    if (data.size() > (reader_protocol::mailChunkBytes / 3 + 1) * 4)
        return false;
    // With this option a malformed character fails the chunk; by default it would be skipped and
    // the bytes would silently differ.
    const auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    MailAttachment &attachment = m_mail.attachments[index];
    // Tested before appending, so the bytes held stay within the size the summary gave.
    if (!decoded || attachment.bytes.size() + decoded.decoded.size() > attachment.size)
        return false;
    attachment.bytes += decoded.decoded;
    return true;
}

// Every document attachment has all its bytes (or none were asked for).
bool MailAnswers::filesComplete() const
{
    if (!m_withFiles)
        return true;
    return std::all_of(m_mail.attachments.cbegin(), m_mail.attachments.cend(), [](const MailAttachment &attachment) {
        // An empty document is complete without any chunk, since its 0 bytes match its size.
        return !attachment.isDocument() || attachment.bytes.size() == attachment.size;
    });
}

} // namespace hozonix
