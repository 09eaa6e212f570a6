#pragma once

#include <QString>

#include <functional>

namespace hozonix {

// The CSV text of one file as the tax agency's site hands it out: the ZIP as it comes (each CSV
// file in it, one after another) or a CSV file taken out of it.
class InvoiceRegisterSource
{
public:
    // Throws with a message for the user when the file cannot be read or is a ZIP without CSV.
    explicit InvoiceRegisterSource(QString path);

    // The bytes of CSV text in all.
    qint64 size() const { return m_size; }

    using Begin = std::function<void(const QString &csvName)>;
    // Takes a piece; false stops the reading.
    using Piece = std::function<bool(const char *data, qsizetype size)>;
    // Reads the CSV files in order: `begin` with each one's name, then its pieces. False when a
    // piece stopped it.
    bool read(const Begin &begin, const Piece &piece) const;

private:
    bool readZip(const Begin &begin, const Piece &piece) const;
    bool readCsv(const Begin &begin, const Piece &piece) const;

    QString m_path;
    bool m_zip = false;
    qint64 m_size = 0;
};

} // namespace hozonix
