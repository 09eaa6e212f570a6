#pragma once

#include <QFile>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class QImage;
class QPdfDocument;

namespace hozonix {

// What one request asks of the reader, with the bounds of its work.
struct ReaderRequest
{
    QString name; // the file's name, for its kind
    int pageTimeMs = 20'000;
    int pageLimit = 100;
    qint64 pixelLimit = 40'000'000;

    static ReaderRequest fromMessage(const QJsonObject &message);
};

// Does the parsing of one outside file that the program asks for, and answers as it goes (see
// reader_protocol.h): the text of a PDF (its text layer; OCR for a page without one) or of a
// picture (OCR), or the open check that the program makes before it shows a file. A file that
// cannot be read is an answer, never an error.
class DocumentTextReader
{
public:
    using Answer = std::function<void(const QJsonObject &)>;

    // `document` is the file's open descriptor, which it takes.
    DocumentTextReader(ReaderRequest request, int document, Answer answer);

    void read();
    // Opens the file as the viewer will: a PDF is loaded, and every page is measured and rendered
    // at screen resolution; a picture is decoded; a mail is parsed.
    void check();
    // A saved mail's headers, body and attachments' names ({"mail": ...}), then, `withFiles`, the
    // bytes of each attachment that is a document, in chunks ({"file": i, "data": base64}).
    void mail(bool withFiles);
    // An e-invoice's data ({"invoice": ...}), read from its XML.
    void invoice();

private:
    bool isPdf() const;
    bool isMail() const;
    bool isEInvoice() const;
    void readMailText();
    void readEInvoiceText();
    bool isFile() const;
    // Whether the PDF loaded (within the page limit when `limitPages`); false when it has been
    // answered as unreadable.
    bool loadPdf(QPdfDocument &document, bool limitPages);
    // The decoded picture within the pixel limit, or nothing when it has been answered as unreadable.
    std::optional<QImage> loadPicture();
    void readPdf();
    // OCR of a page within `timeLimitMs`; false when it has been answered (with `failurePrefix`
    // before the reason).
    bool recognize(const QImage &image, const QString &failurePrefix, QString &text, int timeLimitMs);
    void done(const char *outcome, const QString &failure = {});

    ReaderRequest m_request;
    QFile m_document;
    Answer m_answer;
};

} // namespace hozonix
