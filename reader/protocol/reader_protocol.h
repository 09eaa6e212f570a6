#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <deque>
#include <optional>

namespace hozonix::reader_protocol {

// The program and hozonix-reader talk in frames: a 4-byte big-endian length, then that many bytes
// of one JSON object. Requests come on the reader's standard input, a Unix socket, each with the
// document it is about attached as an open descriptor (the reader opens no document itself);
// answers go out on its standard output, a pipe. One request ("read" or "check" of one file) is
// answered by any number of progress messages and one final message.
//
// Requests:  {"op": "read"|"check"|"mail"|"invoice", "name": ..., "pageTimeMs": n, "pageLimit": n, "pixelLimit": n,
//             "withFiles": bool}
//            ("name" is the file's name, for its kind: a PDF, a picture, a saved mail (.eml) or an
//            e-invoice (.xml, UBL))
// Answers:   {"pages": n}                      the document is open and has n pages
//            {"page": i, "text": ...}          the text of page i (read only)
//            {"mail": {...}}                   a saved mail's headers, body and attachments (mail only)
//            {"invoice": {...}}                an e-invoice's data, with the SHA-256 of the bytes read
//                                              (invoice only)
//            {"file": i, "data": base64}       the next chunk of attachment i's bytes (mail with files
//                                              only): at most mailChunkBytes, the chunks in order
//            {"done": outcome, "failure": ...} the end; outcome is one of the names below
//
// Neither side trusts the other's bytes: a frame past the receiver's size limit or that is not a
// JSON object is broken, and so is anything the receiver does not expect.

// The largest request the reader takes, and the largest answer the program takes.
inline constexpr qsizetype maxRequestBytes = 64 * 1024;
inline constexpr qsizetype maxAnswerBytes = 8 * 1024 * 1024;
// The bytes of an attachment that one answer carries (in base64, well within an answer).
inline constexpr qsizetype mailChunkBytes = 3 * 1024 * 1024;

namespace outcome {
inline constexpr char read[] = "read";
inline constexpr char unreadable[] = "unreadable";
// The reader cannot do its work at all (its OCR language data are missing): not the file's fault.
inline constexpr char unavailable[] = "unavailable";
} // namespace outcome

QByteArray frame(const QJsonObject &message);
// Writes the frame of `message` whole to a pipe; false when the other side is gone.
bool send(int fd, const QJsonObject &message);
// Writes the frame of `message` whole to a Unix socket, with `document` attached to its first
// byte; false when the other side is gone.
bool sendWithFile(int socket, const QJsonObject &message, int document);

// Cuts the frames out of the bytes as they arrive. It holds at most one frame in progress besides
// what has arrived after it: what has been taken is dropped as it goes.
class FrameReader
{
public:
    explicit FrameReader(qsizetype maxFrameBytes);

    void append(const char *data, qsizetype size);
    // The next whole message, if one has arrived. Sets `broken` on a frame that can never be a
    // message; nothing after it is read.
    std::optional<QJsonObject> next(bool &broken);

    // Bytes held (for the tests of its bound).
    qsizetype held() const { return m_buffer.size() - m_consumed; }

private:
    qsizetype m_maxFrameBytes;
    QByteArray m_buffer;
    qsizetype m_consumed = 0;
};

// Reads what has arrived on a Unix socket: its bytes into `frames`, the descriptors attached to
// them (close-on-exec) onto `files`. Gives the bytes read, 0 at the end, -1 on an error.
qsizetype receive(int socket, FrameReader &frames, std::deque<int> &files);

} // namespace hozonix::reader_protocol
