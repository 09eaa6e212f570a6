/*
 * Puts one JSON message into a length-prefixed frame and takes frames apart again at the other
 * end. A sender calls send(), which writes the whole frame. A receiver hands raw bytes to append()
 * and then calls next() until it gives nothing, since one read can bring half a frame or several.
 */
#include "reader_protocol.h"

#include <QJsonDocument>
#include <QtEndian>

#include <cerrno>
#include <unistd.h>

namespace hozonix::reader_protocol {

QByteArray frame(const QJsonObject &message)
{
    // Example: {"op":"read"} is 13 bytes, so the frame is 00 00 00 0d and those bytes, 17 in all.
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    const quint32 length = qToBigEndian(quint32(body.size()));
    return QByteArray(reinterpret_cast<const char *>(&length), sizeof length) + body;
}

bool send(int fd, const QJsonObject &message)
{
    const QByteArray bytes = frame(message);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // A signal before any byte was written is no failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

void FrameReader::append(const char *data, qsizetype size)
{
    if (m_consumed > 0 && m_consumed == m_buffer.size()) {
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
    // Checked before waiting for the body, so an impossible length is not buffered for.
    if (length > quint32(maxFrameBytes)) {
        broken = true;
        return std::nullopt;
    }
    if (available - 4 < qsizetype(length))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(m_buffer.constData() + m_consumed + 4, length), &error);
    m_consumed += 4 + qsizetype(length);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        broken = true;
        return std::nullopt;
    }
    return document.object();
}

} // namespace hozonix::reader_protocol
