#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace hozonix {

// Writes a ZIP file front to back into an open file: each entry's local header, its data as they
// are handed over (compressed or encrypted already), and at the end the central directory. The
// 64-bit extensions (ZIP64) are used wherever a size, an offset or the number of entries needs
// them. An entry's local header is completed in place once its sizes and CRC are known, so the
// data are never held back. Entries are laid out as libzip lays them out: "version made by" Unix,
// the permission bits in the external attributes, the time as a DOS time, no extra fields but the
// ones the format needs, and for WinZip AES the 0x9901 field of AE-2. As WinZip and 7-Zip write
// it, an AE-2 entry's CRC is 0: the CRC of the content would let anyone without the password
// confirm a guessed document, and the authentication code at the entry's end covers its bytes.
class ZipArchiveWriter
{
public:
    enum class Method : uint16_t { stored = 0, deflated = 8 };

    struct Entry
    {
        QByteArray name; // UTF-8, "/" between folders; a folder's name ends with "/"
        qint64 modified = 0; // seconds since the epoch
        quint32 mode = 0; // the file's st_mode
        Method method = Method::stored;
        bool encrypted = false; // WinZip AES-256
        qint64 size = 0; // of the content before compression: decides the 64-bit fields
    };

    // `fd` is open for writing at its start; it stays the caller's.
    explicit ZipArchiveWriter(int fd);

    void addFolder(const Entry &entry);
    void beginFile(const Entry &entry);
    // The entry's data as they are stored.
    void write(const char *data, qsizetype size);
    // `crc` is the content's CRC-32, not written for an encrypted entry. Returns where the entry's
    // stored data begin in the file and their size.
    std::pair<qint64, qint64> endFile(quint32 crc);
    // The central directory and the end records with the archive's comment (at most 65,535 bytes),
    // then everything is in the file.
    void finish(const QByteArray &comment = {});

    // How much of the archive has been handed to the file so far.
    qint64 bytesInFile() const { return m_flushed; }

    // The largest stored size that an entry of this content size can reach.
    static qint64 largestStoredSize(qint64 size, Method method, bool encrypted);

private:
    struct Written
    {
        Entry entry;
        qint64 offset = 0; // of the local header
        quint32 crc = 0;
        qint64 storedSize = 0;
        bool zip64Sizes = false;
    };

    void beginEntry(const Entry &entry, bool zip64Sizes);
    void put(const void *data, size_t size);
    void putLocalHeader(const Written &written);
    void putCentralHeader(const Written &written);
    void putEnd(qint64 directoryOffset, qint64 directorySize, const QByteArray &comment);
    void patch(qint64 position, const QByteArray &bytes);
    void flush();
    qint64 position() const { return m_flushed + m_buffer.size(); }

    int m_fd;
    QByteArray m_buffer;
    qint64 m_flushed = 0;
    std::vector<Written> m_written;
    bool m_inFile = false;
    qint64 m_dataStart = 0;
};

} // namespace hozonix
