/*
 * Turns rows of cells into CSV lines and writes them straight to a device that the caller owns and
 * keeps open.
 */
#include "csv_writer.h"

#include "error_text.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

namespace hozonix {

CsvWriter::CsvWriter(QIODevice &device)
    : m_device(device)
{
    // Written on construction, so it precedes every row.
    write("\xEF\xBB\xBF");
}

QString CsvWriter::field(const QVariant &cell)
{
    // Only texts get the apostrophe: the number -5 stays -5, while the text "-5" becomes '-5.
    if (cell.typeId() != QMetaType::QString)
        return cell.toString();
    QString text = cell.toString();
    static const QString formulaStarts = u"=+-@\t\r"_s;
    // Done before quoting, so the apostrophe lands inside the quotes: =A1,B1 becomes "'=A1,B1".
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        return u'"' % QString(text).replace(u"\""_s, u"\"\""_s) % u'"';
    return text;
}

void CsvWriter::writeRow(const QVariantList &cells)
{
    QStringList fields;
    fields.reserve(cells.size());
    for (const QVariant &cell : cells)
        fields.append(field(cell));
    write((fields.join(u',') % u"\r\n"_s).toUtf8());
}

void CsvWriter::writeHeader(const QStringList &names)
{
    writeRow(QVariantList(names.cbegin(), names.cend()));
}

void CsvWriter::write(const QByteArray &bytes)
{
    // A short write counts as a failure too, since it would leave a cut-off row.
    if (m_device.write(bytes) != bytes.size())
        throw runtimeError(u"CSVファイルを書き込めません："_s % m_device.errorString());
}

} // namespace hozonix
