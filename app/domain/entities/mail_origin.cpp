/*
 * Puts date, sender and subject into one line; a missing part is skipped, so no stray separator
 * remains.
 */
#include "mail_origin.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace hozonix {

QString MailOrigin::line() const
{
    QStringList parts;
    if (sentAt.isValid())
        parts << sentAt.toString(u"yyyy/MM/dd HH:mm"_s);
    if (!from.isEmpty())
        parts << from;
    if (!subject.isEmpty())
        parts << subject;
    return parts.join(u"　"_s);
}

} // namespace hozonix
