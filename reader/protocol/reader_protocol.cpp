/*
 * Packs JSON objects into length-prefixed frames and cuts them out of a byte stream again. Sending
 * builds one frame and repeats partial writes until all of it has gone. Receiving puts the bytes
 * into a FrameReader and the attached descriptors onto a queue; next() then has to be called until
 * it gives nothing, as one read may bring several frames. Nothing here ties a descriptor to its
 * frame but the order of arrival.
 */
#include "reader_protocol.h"

#include <QJsonDocument>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace hozonix::reader_protocol {

namespace {

// A piece of the reading buffer already taken is dropped once it is this large and at least half
// of what is held.
constexpr qsizetype compactionBytes = 256 * 1024;
// Descriptors one read takes at most; the program attaches one to a request.
constexpr int filesPerRead = 4;

// Writes `bytes` whole through `writePiece(data, size, first)`, which gives what it wrote or -1;
// false when the other side is gone.
template <typename WritePiece> bool writeWhole(const QByteArray &bytes, WritePiece writePiece)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        // The third argument stays true until some bytes have gone, so a call interrupted before
        // that offers the descriptor again, and the rest of a partial write goes without it.
        const ssize_t n = writePiece(bytes.constData() + written, size_t(bytes.size() - written), written == 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero ends it too, or the loop would never move on.
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

} // namespace

QByteArray frame(const QJsonObject &message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    const quint32 length = qToBigEndian(quint32(body.size()));
    return QByteArray(reinterpret_cast<const char *>(&length), sizeof length) + body;
}

bool send(int fd, const QJsonObject &message)
{
    return writeWhole(frame(message), [fd](const char *data, size_t size, bool) { return ::write(fd, data, size); });
}

bool sendWithFile(int socket, const QJsonObject &message, int document)
{
    return writeWhole(frame(message), [socket, document](const char *data, size_t size, bool first) {
        iovec piece { const_cast<char *>(data), size };
        msghdr header {};
        header.msg_iov = &piece;
        header.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] {};
        if (first) {
            header.msg_control = control;
            header.msg_controllen = sizeof control;
            cmsghdr *attached = CMSG_FIRSTHDR(&header);
            attached->cmsg_level = SOL_SOCKET;
            attached->cmsg_type = SCM_RIGHTS;
            attached->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(attached), &document, sizeof(int));
        }
        // With MSG_NOSIGNAL a closed peer gives EPIPE, and so false, instead of a SIGPIPE that
        // would end the process.
        return ::sendmsg(socket, &header, MSG_NOSIGNAL);
    });
}

FrameReader::FrameReader(qsizetype maxFrameBytes)
    : m_maxFrameBytes(maxFrameBytes)
{
}

void FrameReader::append(const char *data, qsizetype size)
{
    // No more bytes are moved than are dropped: with 256 KiB taken, a buffer of 500 KiB is
    // compacted and one of 600 KiB waits.
    if (m_consumed >= compactionBytes && m_consumed * 2 >= m_buffer.size()) {
        m_buffer.remove(0, m_consumed);
        m_consumed = 0;
    } else if (m_consumed > 0 && m_consumed == m_buffer.size()) {
        m_buffer.clear();
        m_consumed = 0;
    }
    m_buffer.append(data, size);
}

std::optional<QJsonObject> FrameReader::next(bool &broken)
{
    broken = false;
    const qsizetype available = m_buffer.size() - m_consumed;
    if (available < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_consumed);
    // Judged from the length alone, before the body is waited for. The frame is not taken, so each
    // later call finds it broken again.
    if (qint64(length) > qint64(m_maxFrameBytes)) {
        broken = true;
        return std::nullopt;
    }
    if (available - 4 < qsizetype(length))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(m_buffer.constData() + m_consumed + 4, length), &error);
    // Taken even when the parsing failed, unlike a frame that is too large.
    m_consumed += 4 + qsizetype(length);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        broken = true;
        return std::nullopt;
    }
    return document.object();
}

qsizetype receive(int socket, FrameReader &frames, std::deque<int> &files)
{
    char buffer[64 * 1024];
    iovec piece { buffer, sizeof buffer };
    alignas(cmsghdr) char control[CMSG_SPACE(filesPerRead * sizeof(int))];
    msghdr header {};
    header.msg_iov = &piece;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t n;
    do
        n = ::recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    // After an error the kernel has filled in nothing, and walking `control` would read
    // uninitialised bytes.
    for (cmsghdr *attached = n >= 0 ? CMSG_FIRSTHDR(&header) : nullptr; attached;
         attached = CMSG_NXTHDR(&header, attached)) {
        if (attached->cmsg_level != SOL_SOCKET || attached->cmsg_type != SCM_RIGHTS)
            continue;
        // On 64-bit Linux one descriptor makes cmsg_len 20, less 16 for the header: 4 / 4 = 1.
        const size_t count = (attached->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(attached) + i * sizeof(int), sizeof(int));
            // From here on, whoever takes the descriptor off the queue has to close it.
            files.push_back(fd);
        }
    }
    if (n > 0)
        frames.append(buffer, n);
    return n;
}

} // namespace hozonix::reader_protocol
