/*
 * Assembles the archive in a 1 MiB buffer that put fills and flush appends to the descriptor. A
 * file goes through beginFile, some calls of write and endFile, in that order and one file at a
 * time; a folder takes a single addFolder between files. Positions are the bytes already flushed
 * plus those in the buffer, so offsets and stored sizes come from how far the output has moved.
 * The list of written entries collects what the central directory repeats, and finish must come
 * last, because it writes that directory and empties the buffer.
 */
#include "zip_archive_writer.h"

#include "utilities/error_text.h"
#include "winzip_aes.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The signatures go out low byte first through u32: 0x04034b50 becomes the bytes 50 4b 03 04, "PK"
// followed by 3 and 4.
constexpr quint32 localSignature = 0x04034b50;
constexpr quint32 centralSignature = 0x02014b50;
constexpr quint32 endSignature = 0x06054b50;
constexpr quint32 zip64EndSignature = 0x06064b50;
constexpr quint32 zip64LocatorSignature = 0x07064b50;
constexpr quint16 madeByUnix = (3 << 8) | 63; // Unix, APPNOTE 6.3
// Stands in the method field of an encrypted entry; the real compression method moves into the
// field that aesExtra builds.
constexpr quint16 aesMethod = 99;
constexpr quint16 utf8Flag = 1 << 11;
constexpr quint16 encryptedFlag = 1;
// A 32-bit field with this value, or a 16-bit one with full16, says that the real number is in a
// 64-bit record. A size of exactly this value therefore needs the 64-bit form too, which is why
// the comparisons use >=.
constexpr quint32 full32 = 0xFFFFFFFF;
constexpr quint16 full16 = 0xFFFF;
constexpr qsizetype bufferSize = 1 << 20;

// Little-endian fields, appended.
class Fields
{
public:
    Fields &u16(quint16 value) { return little(value, 2); }
    Fields &u32(quint32 value) { return little(value, 4); }
    Fields &u64(quint64 value) { return little(value, 8); }
    Fields &bytes(const QByteArray &value)
    {
        m_bytes.append(value);
        return *this;
    }
    const QByteArray &data() const { return m_bytes; }

private:
    // Low byte first whatever the machine's own byte order: 0x9901 with size 2 is appended as 01
    // 99.
    Fields &little(quint64 value, int size)
    {
        for (int i = 0; i < size; ++i)
            m_bytes.append(char(value >> (8 * i)));
        return *this;
    }

    QByteArray m_bytes;
};

// The DOS date and time of a moment, in local time as libzip and unzip read them.
std::pair<quint16, quint16> dosTime(qint64 seconds)
{
    const auto moment = time_t(seconds);
    std::tm local {};
    localtime_r(&moment, &local);
    // tm_year counts from 1900 and a DOS year has seven bits counted from 1980, so 80 to 207 (1980
    // to 2107) can be written. Moments outside are moved to the nearest end instead of wrapping
    // into a wrong year.
    if (local.tm_year < 80)
        return { 0, (1 << 5) | 1 }; // 1980-01-01 00:00, the first DOS day
    if (local.tm_year > 207)
        return { (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31 };
    // Seconds are kept in steps of two: 13:45:31 gives (13 << 11) | (45 << 5) | 15 = 28079 and
    // reads back as 13:45:30.
    const auto time = quint16((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    // tm_mon starts at 0 and the DOS month at 1: 2024-03-15 gives (44 << 9) | (3 << 5) | 15 =
    // 22639.
    const auto date = quint16(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    return { time, date };
}

bool isAscii(const QByteArray &name)
{
    // Without the cast, a platform with signed char would see bytes from 0x80 up as negative
    // numbers and take them for ASCII.
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isFolder(const ZipArchiveWriter::Entry &entry)
{
    return entry.name.endsWith('/');
}

quint16 versionNeeded(const ZipArchiveWriter::Entry &entry, bool zip64)
{
    // The steps go upwards and the last one that applies wins, so an encrypted entry with 64-bit
    // sizes asks for 51 and not 45.
    quint16 version = isFolder(entry) || entry.method == ZipArchiveWriter::Method::deflated ? 20 : 10;
    if (zip64)
        version = 45;
    if (entry.encrypted)
        version = 51;
    return version;
}

quint16 flagsOf(const ZipArchiveWriter::Entry &entry)
{
    return quint16((entry.encrypted ? encryptedFlag : 0) | (isAscii(entry.name) ? 0 : utf8Flag));
}

// WinZip's field for AES: AE-2, "AE", AES-256, and the method the content is compressed with.
QByteArray aesExtra(const ZipArchiveWriter::Entry &entry)
{
    // The 7 is the length of what follows it: two bytes of version, two of "AE", one of strength
    // and two of method. The whole field takes 11 bytes.
    return Fields()
        .u16(0x9901)
        .u16(7)
        .u16(2)
        .bytes("AE")
        .bytes(QByteArray(1, char(3)))
        .u16(quint16(entry.method))
        .data();
}

void writeAll(int fd, const char *data, qsizetype size)
{
    // write may take only part of the data, so the loop goes on from where it stopped. A signal
    // before anything was written is retried; a result of 0 is reported as a full disk, since
    // repeating it could loop forever.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw runtimeError(systemErrorText(written < 0 ? errno : ENOSPC));
        data += written;
        size -= written;
    }
}

} // namespace

ZipArchiveWriter::ZipArchiveWriter(int fd)
    : m_fd(fd)
{
    m_buffer.reserve(bufferSize);
}

// An upper bound, not an estimate: beginFile relies on it before any data exist. Deflating
// 1,000,000 bytes gives at most 1,000,000 + 244 + 61 + 0 + 13 = 1,000,318, and 1,000,346 when
// encrypted.
qint64 ZipArchiveWriter::largestStoredSize(qint64 size, Method method, bool encrypted)
{
    // zlib's own bound for deflate (compressBound), which a raw stream stays under.
    const qint64 compressed
        = method == Method::deflated ? size + (size >> 12) + (size >> 14) + (size >> 25) + 13 : size;
    return compressed + (encrypted ? winzip_aes::overhead : 0);
}

// A folder has no data, so the zero CRC and sizes of its local header are already right and no
// endFile follows.
void ZipArchiveWriter::addFolder(const Entry &entry)
{
    beginEntry(entry, false);
    putLocalHeader(m_written.back());
}

void ZipArchiveWriter::beginFile(const Entry &entry)
{
    // Decided before the data, because the header can later be overwritten in place but not made
    // longer. The worst case counts: 4,294,967,290 bytes stored with encryption come to 28 more,
    // which is past 32 bits.
    const bool zip64 = largestStoredSize(entry.size, entry.method, entry.encrypted) >= full32 || entry.size >= full32;
    beginEntry(entry, zip64);
    putLocalHeader(m_written.back());
    m_inFile = true;
    m_dataStart = position();
}

void ZipArchiveWriter::beginEntry(const Entry &entry, bool zip64Sizes)
{
    if (m_inFile)
        throw std::logic_error("a ZIP entry is still open");
    Written written;
    written.entry = entry;
    // Taken before the local header is put, since the central directory and the patches in endFile
    // count from the header's first byte.
    written.offset = position();
    written.zip64Sizes = zip64Sizes;
    m_written.push_back(written);
}

void ZipArchiveWriter::write(const char *data, qsizetype size)
{
    put(data, size_t(size));
}

std::pair<qint64, qint64> ZipArchiveWriter::endFile(quint32 crc)
{
    Written &written = m_written.back();
    written.crc = written.entry.encrypted ? 0 : crc;
    // Everything put since beginFile counts, so an encrypted entry's salt, password check and
    // authentication code are part of the stored size.
    written.storedSize = position() - m_dataStart;
    m_inFile = false;
    // Without the 64-bit field reserved in the header there is no place for such a size. This
    // happens when more data were handed over than the size declared in beginFile allowed for.
    if (!written.zip64Sizes && (written.storedSize >= full32 || written.entry.size >= full32))
        throw runtimeError(u"ZIPの項目が予定より大きくなりました："_s % QString::fromUtf8(written.entry.name));
    // CRC, compressed and uncompressed size follow each other in the local header; with the
    // 64-bit field, its sizes stand there instead.
    patch(written.offset + 14, Fields().u32(written.crc).data());
    // The fixed part of a local header is 30 bytes, then come the name and the extra fields, where
    // 4 bytes of id and length precede the sizes. For a name of 5 bytes in an entry at offset 0
    // they fill bytes 39 to 54. The content size comes first here, while the 32-bit fields begin
    // with the stored size.
    if (written.zip64Sizes)
        patch(written.offset + 30 + written.entry.name.size() + 4,
            Fields().u64(quint64(written.entry.size)).u64(quint64(written.storedSize)).data());
    else
        patch(written.offset + 18, Fields().u32(quint32(written.storedSize)).u32(quint32(written.entry.size)).data());
    return { m_dataStart, written.storedSize };
}

void ZipArchiveWriter::putLocalHeader(const Written &written)
{
    const Entry &entry = written.entry;
    const auto [time, date] = dosTime(entry.modified);
    QByteArray extra;
    // Must stay the first extra field: endFile finds its two sizes by counting from the end of the
    // name.
    if (written.zip64Sizes)
        extra += Fields().u16(0x0001).u16(16).u64(0).u64(0).data();
    if (entry.encrypted)
        extra += aesExtra(entry);
    // With the 64-bit field the marks written here are final, and endFile leaves them alone;
    // otherwise it replaces the zeros.
    const quint32 sizes = written.zip64Sizes ? full32 : 0;
    const Fields header = Fields()
                              .u32(localSignature)
                              .u16(versionNeeded(entry, written.zip64Sizes))
                              .u16(flagsOf(entry))
                              .u16(entry.encrypted ? aesMethod : quint16(entry.method))
                              .u16(time)
                              .u16(date)
                              .u32(0)
                              .u32(sizes)
                              .u32(sizes)
                              .u16(quint16(entry.name.size()))
                              .u16(quint16(extra.size()))
                              .bytes(entry.name)
                              .bytes(extra);
    put(header.data().constData(), size_t(header.data().size()));
}

void ZipArchiveWriter::putCentralHeader(const Written &written)
{
    const Entry &entry = written.entry;
    const auto [time, date] = dosTime(entry.modified);
    const bool bigContent = written.zip64Sizes || written.entry.size >= full32;
    const bool bigStored = written.zip64Sizes || written.storedSize >= full32;
    const bool bigOffset = written.offset >= full32;
    // Holds just the values whose 32-bit field carries the mark, in the fixed order content size,
    // stored size, offset. A file of 1,000 bytes that begins 5 GiB into the archive gets its
    // offset alone, 8 bytes of data in a field of 12.
    Fields zip64;
    if (bigContent)
        zip64.u64(quint64(entry.size));
    if (bigStored)
        zip64.u64(quint64(written.storedSize));
    if (bigOffset)
        zip64.u64(quint64(written.offset));
    QByteArray extra;
    if (!zip64.data().isEmpty())
        extra += Fields().u16(0x0001).u16(quint16(zip64.data().size())).bytes(zip64.data()).data();
    if (entry.encrypted)
        extra += aesExtra(entry);
    // The file's st_mode goes into the upper half of the external attributes: a regular file with
    // rights 0644 is 0x81A4 and becomes 0x81A40000.
    const Fields header = Fields()
                              .u32(centralSignature)
                              .u16(madeByUnix)
                              .u16(versionNeeded(entry, !zip64.data().isEmpty()))
                              .u16(flagsOf(entry))
                              .u16(entry.encrypted ? aesMethod : quint16(entry.method))
                              .u16(time)
                              .u16(date)
                              .u32(written.crc)
                              .u32(bigStored ? full32 : quint32(written.storedSize))
                              .u32(bigContent ? full32 : quint32(entry.size))
                              .u16(quint16(entry.name.size()))
                              .u16(quint16(extra.size()))
                              .u16(0) // comment
                              .u16(0) // disk
                              .u16(0) // internal attributes
                              .u32(entry.mode << 16)
                              .u32(bigOffset ? full32 : quint32(written.offset))
                              .bytes(entry.name)
                              .bytes(extra);
    put(header.data().constData(), size_t(header.data().size()));
}

void ZipArchiveWriter::finish(const QByteArray &comment)
{
    if (m_inFile)
        throw std::logic_error("a ZIP entry is still open");
    if (comment.size() > full16)
        throw std::logic_error("a ZIP comment is at most 65535 bytes");
    // The directory begins where the last entry ended, so this has to be read before the first
    // central header is put.
    const qint64 directoryOffset = position();
    for (const Written &written : m_written)
        putCentralHeader(written);
    putEnd(directoryOffset, position() - directoryOffset, comment);
    // Nothing else empties the buffer at the end; without this the end record, at least, would
    // stay in memory.
    flush();
}

void ZipArchiveWriter::putEnd(qint64 directoryOffset, qint64 directorySize, const QByteArray &comment)
{
    const auto count = quint64(m_written.size());
    // One value at its limit is enough. 65,535 entries already count, because that number in the
    // end record is the mark itself.
    const bool zip64 = count >= full16 || directoryOffset >= full32 || directorySize >= full32;
    if (zip64) {
        // The locator that follows the record points back here, so the place is noted before the
        // record goes out.
        const qint64 zip64End = position();
        // The record takes 56 bytes, and its size field leaves out the signature and itself: 56 -
        // 12 = 44. The locator is appended to the same block and is not counted.
        const Fields record = Fields()
                                  .u32(zip64EndSignature)
                                  .u64(44) // the size of the rest of this record
                                  .u16(madeByUnix)
                                  .u16(45)
                                  .u32(0)
                                  .u32(0)
                                  .u64(count)
                                  .u64(count)
                                  .u64(quint64(directorySize))
                                  .u64(quint64(directoryOffset))
                                  .u32(zip64LocatorSignature)
                                  .u32(0)
                                  .u64(quint64(zip64End))
                                  .u32(1);
        put(record.data().constData(), size_t(record.data().size()));
    }
    // Values too large are capped to the marks: with 70,000 entries the count here is 65,535 and
    // the 64-bit record has the real one.
    const Fields end = Fields()
                           .u32(endSignature)
                           .u16(0)
                           .u16(0)
                           .u16(quint16(std::min<quint64>(count, full16)))
                           .u16(quint16(std::min<quint64>(count, full16)))
                           .u32(quint32(std::min<qint64>(directorySize, full32)))
                           .u32(quint32(std::min<qint64>(directoryOffset, full32)))
                           .u16(quint16(comment.size()))
                           .bytes(comment);
    put(end.data().constData(), size_t(end.data().size()));
}

void ZipArchiveWriter::put(const void *data, size_t size)
{
    const auto *bytes = static_cast<const char *>(data);
    // What waits in the buffer goes out before a block that does not fit, which keeps the bytes in
    // order. A block of 1 MiB or more is then written directly; if it is exactly that size and no
    // flush was needed, the buffer was empty anyway.
    if (m_buffer.size() + qsizetype(size) > bufferSize)
        flush();
    if (qsizetype(size) >= bufferSize) {
        writeAll(m_fd, bytes, qsizetype(size));
        m_flushed += qint64(size);
        return;
    }
    m_buffer.append(bytes, qsizetype(size));
}

void ZipArchiveWriter::flush()
{
    writeAll(m_fd, m_buffer.constData(), m_buffer.size());
    // Counted only after the write succeeded. position() is the same before and after, as the
    // bytes just move from one term of its sum to the other.
    m_flushed += m_buffer.size();
    m_buffer.clear();
}

// Bytes already in the file are written where they stand; the rest are still in the buffer.
void ZipArchiveWriter::patch(qint64 at, const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const qint64 place = at + i;
        if (place >= m_flushed) {
            m_buffer[qsizetype(place - m_flushed)] = bytes[i];
            continue;
        }
        // The run that lies in the file ends at m_flushed. If 8 bytes start 5 before it, 5 are
        // written to the file and the other 3 go into the buffer.
        const qsizetype inFile = std::min<qsizetype>(bytes.size() - i, qsizetype(m_flushed - place));
        // pwrite leaves the descriptor's own position where it is, so the next flush still appends
        // at the end.
        if (::pwrite(m_fd, bytes.constData() + i, size_t(inFile), off_t(place)) != ssize_t(inFile))
            throw runtimeError(systemErrorText(errno));
        // The loop adds the last one itself.
        i += inFile - 1;
    }
}

} // namespace hozonix
