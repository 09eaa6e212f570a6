#pragma once

#include "infrastructure/reading/reader_process.h"
#include "saved_mail.h"

#include <QJsonObject>

namespace hozonix {

// The reader's answers about a saved mail, checked as they come: the mail's summary first, then,
// when the files were asked for, each document attachment's bytes in order and never more than
// it said; what it says a mail holds can never be more than the mail's own size.
class MailAnswers
{
public:
    static constexpr qsizetype maxAttachments = 1000;
    static constexpr qsizetype maxHeaderCharacters = 4096;
    static constexpr qsizetype maxNameCharacters = 255;

    // `mailBytes`: the size of the mail file (nothing decoded from it is larger).
    MailAnswers(qint64 mailBytes, bool withFiles);

    // Raises when the reader says it cannot read at all (no fault of the file).
    ReaderProcess::Answer take(const QJsonObject &answer);

    SavedMail outcome() const { return m_mail; }

private:
    bool takeSummary(const QJsonObject &summary);
    bool takeChunk(const QJsonObject &answer);
    bool filesComplete() const;

    qint64 m_mailBytes;
    bool m_withFiles;
    bool m_summarised = false;
    qsizetype m_file = -1; // the attachment whose bytes are arriving
    SavedMail m_mail;
};

} // namespace hozonix
