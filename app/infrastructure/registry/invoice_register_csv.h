#pragma once

#include <QString>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hozonix {

// Reads the tax agency's register as it publishes it in CSV (the full data and the daily
// differences): UTF-8, 24 columns a row, fields in double quotes where they hold a comma, a quote
// or a line break. Bytes are pushed in as they are read, in pieces of any size.
class InvoiceRegisterCsv
{
public:
    // One row of a registration as the register held it after the change the row records.
    struct Row
    {
        qint64 number = 0;
        int kind = 0;
        // UTF-8, valid.
        std::string_view name;
        std::string_view kana;
        std::string_view tradeName;
        // Days as yyyymmdd, 0 for none.
        int registered = 0;
        int cancelled = 0;
        int expired = 0;
        int updated = 0;
        // The registration was deleted from the register (process "99").
        bool deleted = false;
    };
    using RowSink = std::function<void(const Row &)>;

    // A file that is not the register in this format; the text names the file and the line.
    class FormatError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // The fields of a row in the agency's layout.
    static constexpr int columnCount = 24;

    InvoiceRegisterCsv(QString sourceName, RowSink sink);

    void feed(const char *data, qsizetype size);
    // The end of the file: a last line without a line break is read now.
    void finish();

    // Rows handed on; rows left out because a number or a date in them was broken.
    qint64 rows() const { return m_rows; }
    qint64 broken() const { return m_broken; }
    // The newest update date among the rows handed on (yyyymmdd), 0 for none.
    int newestUpdate() const { return m_newestUpdate; }

private:
    void readRecord(std::string_view record);
    [[noreturn]] void refuse(const QString &why) const;

    QString m_sourceName;
    RowSink m_sink;
    std::string m_carry;
    bool m_carryInQuotes = false;
    qint64 m_line = 0;
    qint64 m_rows = 0;
    qint64 m_broken = 0;
    int m_newestUpdate = 0;
    // The unquoted text of each field of the row being read.
    std::array<std::string, columnCount> m_unquoted;
};

} // namespace hozonix
