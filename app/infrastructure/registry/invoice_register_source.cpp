/*
 * Opens one file, tells from its leading bytes whether it is a ZIP archive or plain CSV, and
 * streams the CSV text to a callback in blocks of up to 1 MiB. The constructor settles the kind
 * and the total size; read() later opens the path anew and hands over to the reader for that kind.
 * Both passes over an archive pick entries by the same name test, so the total covers the entries
 * that are delivered. Blocks are cut by size and not at line ends, so a line or a multibyte
 * character can be split between two of them.
 */
#include "invoice_register_source.h"

#include "infrastructure/backup/zip_support.h"
#include "utilities/error_text.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

constexpr qsizetype pieceSize = 1024 * 1024;

// Directory entries end in a slash, so "data.csv/" is passed over while "DATA.CSV" is taken.
bool isCsvName(const char *name)
{
    const QString text = QString::fromUtf8(name);
    return !text.endsWith(u'/') && text.endsWith(u".csv"_s, Qt::CaseInsensitive);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

InvoiceRegisterSource::InvoiceRegisterSource(QString path)
    : m_path(std::move(path))
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw runtimeError(u"ファイルを開けません：%1（%2）"_s.arg(shown(m_path), failureReason(file.errorString())));
    // The first signature is a local file header, the second the end record with which an archive
    // without entries starts. Knowing the second sends an empty archive down the ZIP branch
    // instead of having it read as CSV. A file shorter than four bytes matches neither and counts
    // as CSV.
    const QByteArray start = file.read(4);
    m_zip = start == QByteArrayLiteral("PK\x03\x04") || start == QByteArrayLiteral("PK\x05\x06");
    if (!m_zip) {
        m_size = file.size();
        return;
    }
    file.close();
    const zip_support::Archive archive = zip_support::open(m_path, ZIP_RDONLY, u"ZIPファイルを開けません："_s % shown(m_path));
    int csvFiles = 0;
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !isCsvName(stat.name))
            continue;
        ++csvFiles;
        // The uncompressed size, because read() delivers unpacked bytes: entries of 3 MB and 2 MB
        // unpacked add up to 5 MB, however small the archive is.
        m_size += qint64(stat.size);
    }
    if (csvFiles == 0)
        throw runtimeError(u"%1 には公表データのCSVファイルがありません。"_s.arg(shown(m_path)));
}

bool InvoiceRegisterSource::read(const Begin &begin, const Piece &piece) const
{
    return m_zip ? readZip(begin, piece) : readCsv(begin, piece);
}

bool InvoiceRegisterSource::readCsv(const Begin &begin, const Piece &piece) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw runtimeError(u"ファイルを開けません：%1（%2）"_s.arg(shown(m_path), failureReason(file.errorString())));
    begin(QFileInfo(m_path).fileName());
    QByteArray buffer(pieceSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0)
            throw runtimeError(u"ファイルを読めません：%1（%2）"_s.arg(shown(m_path), failureReason(file.errorString())));
        if (read == 0)
            return true;
        // The next round overwrites the buffer, so the receiver must copy what it wants to keep
        // beyond the call.
        if (!piece(buffer.constData(), read))
            return false;
    }
}

bool InvoiceRegisterSource::readZip(const Begin &begin, const Piece &piece) const
{
    const zip_support::Archive archive = zip_support::open(m_path, ZIP_RDONLY, u"ZIPファイルを開けません："_s % shown(m_path));
    QByteArray buffer(pieceSize, Qt::Uninitialized);
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !isCsvName(stat.name))
            continue;
        const QString name = QString::fromUtf8(stat.name);
        // Declared after the archive, so it is destroyed before the archive it reads from, also
        // when a throw or a stopped reading leaves the loop.
        const zip_support::Entry entry(zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        if (!entry)
            throw runtimeError(u"ZIPファイルの %1 を読めません：%2（%3）"_s.arg(
                name, shown(m_path), zip_support::errorText(archive.get())));
        begin(name);
        for (;;) {
            const zip_int64_t read = zip_fread(entry.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (read < 0)
                throw runtimeError(u"ZIPファイルが壊れています：%1 の %2（%3）"_s.arg(
                    shown(m_path), name, zip_support::errorText(entry.get())));
            if (read == 0)
                break;
            if (!piece(buffer.constData(), read))
                return false;
        }
    }
    return true;
}

} // namespace hozonix
