#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace hozonix::reader_protocol {

// The program and hozonix-reader talk over the reader's standard input and output in frames: a
// 4-byte big-endian length, then that many bytes of one JSON object. One request ("read" or
// "check" of one file) is answered by any number of progress messages and one final message.
//
// Requests:  {"op": "read"|"check", "path": ..., "pageTimeMs": n, "pageLimit": n, "pixelLimit": n}
// Answers:   {"pages": n}                      the document is open and has n pages
//            {"page": i, "text": ...}          the text of page i (read only)
//            {"done": outcome, "failure": ...} the end; outcome is one of the names below
//
// The reader's output is not trusted: a frame past the size limit or that is not a JSON object
// is a broken answer, and so is anything the program does not expect.

inline constexpr qsizetype maxFrameBytes = 32 * 1024 * 1024;

namespace outcome {
inline constexpr char read[] = "read";
inline constexpr char unreadable[] = "unreadable";
// The reader cannot do its work at all (its OCR language data are missing): not the file's fault.
inline constexpr char unavailable[] = "unavailable";
} // namespace outcome

QByteArray frame(const QJsonObject &message);
// Writes the frame of `message` whole to a pipe; false when the other side is gone.
bool send(int fd, const QJsonObject &message);

// Cuts the frames out of the bytes as they arrive.
class FrameReader
{
public:
    void append(const char *data, qsizetype size);
    // The next whole message, if one has arrived. Sets `broken` on a frame that can never be a
    // message; nothing after it is read.
    std::optional<QJsonObject> next(bool &broken);

private:
    QByteArray m_buffer;
    qsizetype m_consumed = 0;
};

} // namespace hozonix::reader_protocol
