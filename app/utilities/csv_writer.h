#pragma once

#include <QStringList>
#include <QVariant>

class QIODevice;

namespace hozonix {

// Writes CSV that spreadsheet programs open as Japanese text (RFC 4180): UTF-8 with a byte-order
// mark, CRLF line ends, a field in quotes when it holds a comma, a quote or a line break (a quote
// doubled). A text that a spreadsheet would run as a formula (first character "=", "+", "-", "@",
// a tab or a carriage return) is written with a leading apostrophe; numbers are written plainly.
class CsvWriter
{
public:
    explicit CsvWriter(QIODevice &device);

    // Texts (QString) and whole numbers (qint64) in column order.
    void writeRow(const QVariantList &cells);
    void writeHeader(const QStringList &names);

    static QString field(const QVariant &cell);

private:
    void write(const QByteArray &bytes);

    QIODevice &m_device;
};

} // namespace hozonix
