/*
 * Writes a document as two lines of text and reads its id back from the first, so the full-width
 * separators used in both directions must stay the same.
 */
#include "group_document_lines.h"

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
template<typename Value>
QString textOf(const std::optional<Value> &value)
{
    if (!value)
        return QString();
    // A value type's own text form is preferred; without getString(), value() must already convert
    // to QString.
    if constexpr (requires { value->getString(); })
        return value->getString();
    else
        return value->value();
}
} // namespace

DocumentLines documentLines(const GroupFile &file, bool withAmount)
{
    const Archive &archive = file.archive;
    QString first = u"ID："_s % textOf(file.electricFile.id) % u"　取引日："_s % textOf(archive.archivesTradingDate)
        % u"　取引先："_s % textOf(archive.archivesSupliersName);
    if (withAmount)
        first += u"　金額："_s % (archive.archivesMoney ? archive.archivesMoney->getStringWithComma() : QString());
    return {first, u"商品名："_s % textOf(archive.itemName) % u"　備考："_s % textOf(archive.archivesRemarks)};
}

qint64 documentIdFromFirstLine(const QString &firstLine)
{
    return firstLine.section(u'　', 0, 0).section(u'：', 1, 1).toLongLong();
}

} // namespace hozonix
