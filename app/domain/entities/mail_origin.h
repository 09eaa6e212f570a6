#pragma once

#include <QDateTime>
#include <QString>

namespace hozonix {

// Where a document came from when it arrived by mail: the saved mail (by its digest), who sent it,
// when and about what, and the attachment that is the document (none when the document is the
// mail itself). Kept with the document when it is registered.
struct MailOrigin
{
    QString mailSha256;
    QString from;        // "山田商事 <info@yamada.example>"
    QString fromAddress; // "info@yamada.example"
    QString subject;
    QDateTime sentAt;    // invalid when the mail has no date
    QString messageId;
    QString attachmentName;

    bool isMailItself() const { return attachmentName.isEmpty(); }
    // "2027/01/05 10:00　山田商事 <info@yamada.example>　請求書のご送付"
    QString line() const;
};

} // namespace hozonix
