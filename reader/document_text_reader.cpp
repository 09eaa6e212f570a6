/*
 * Reads one open file and reports it as a series of JSON messages through the answer callback. The
 * ending of the request's name picks the route: PDF, mail, e-invoice, and a picture for anything
 * else. Each public call first makes sure that the descriptor is a regular file, sends what it
 * finds, and ends with exactly one "done" message. The helpers that load a PDF, load a picture or
 * run OCR send that message themselves when they fail, so their callers must then return without
 * answering again.
 */
#include "document_text_reader.h"

#include "e_invoice_reader.h"
#include "mail_reader.h"
#include "ocr.h"
#include "pdf/pdf_load_error.h"
#include "protocol/reader_protocol.h"

#include <QElapsedTimer>
#include <QImageReader>
#include <QJsonArray>
#include <QPdfDocument>
#include <QPdfSelection>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// A page whose text layer holds fewer characters than this is taken for a scan and read by OCR.
constexpr qsizetype shortestTextLayer = 20;
constexpr qreal ocrDpi = 300;
constexpr qreal screenDpi = 96;
// What OCR is given at least, however long the page took to render.
constexpr qint64 minimumOcrMs = 1000;

// Spaces and line breaks do not count, so a text layer made only of them has length 0 and its page
// goes to OCR.
qsizetype visibleCharacters(QStringView text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += c.isSpace() ? 0 : 1;
    return count;
}

// Whether the text layer came out one character per line: the PDF library finds no lines on some
// pages whose characters are placed one by one (seen on landscape pages), and the picture of the
// page reads better than such text.
bool brokenIntoCharacters(const QString &text)
{
    // Blank lines are left out of both counts. At least 20 lines must hold a single character, and
    // they must be more than half: 30 of 50 is broken (60 > 50), 25 of 50 is not (50 > 50 fails).
    int lines = 0;
    int single = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const qsizetype visible = visibleCharacters(line);
        if (visible == 0)
            continue;
        ++lines;
        single += visible == 1 ? 1 : 0;
    }
    return single >= 20 && single * 2 > lines;
}

// The page at `dpi`, smaller when that would pass the pixel limit.
QSize renderSize(QSizeF points, qreal dpi, qint64 pixelLimit)
{
    // PDF sizes are in points, 72 to the inch. A page of 595×842 points at 300 dpi becomes about
    // 2479×3508, some 8.7 million pixels and within the default limit. One of 2880×2880 points
    // would be 12000×12000; the square root of 40/144 scales each side to about 6325, which keeps
    // the proportions. An empty page size still gives 1×1.
    QSizeF pixels = points * (dpi / 72.0);
    const qreal area = pixels.width() * pixels.height();
    if (area > qreal(pixelLimit))
        pixels *= std::sqrt(qreal(pixelLimit) / area);
    return pixels.toSize().expandedTo(QSize(1, 1));
}

} // namespace

// A limit that is missing or not a number takes the default from the struct. The pixel limit is
// read as a double because toInt covers only 32 bits. A missing name becomes an empty string,
// which has no known ending and so leads to the picture route.
ReaderRequest ReaderRequest::fromMessage(const QJsonObject &message)
{
    const ReaderRequest defaults;
    return { message.value(u"name"_s).toString(), message.value(u"pageTimeMs"_s).toInt(defaults.pageTimeMs),
        message.value(u"pageLimit"_s).toInt(defaults.pageLimit),
        qint64(message.value(u"pixelLimit"_s).toDouble(double(defaults.pixelLimit))) };
}

DocumentTextReader::DocumentTextReader(ReaderRequest request, int document, Answer answer)
    : m_request(std::move(request))
    , m_answer(std::move(answer))
{
    // Once opened, the QFile closes the descriptor. If opening fails it has not taken it over, so
    // it is closed here, and isFile() later reports the file as unreadable.
    if (!m_document.open(document, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        ::close(document);
}

bool DocumentTextReader::isPdf() const
{
    return m_request.name.endsWith(u".pdf"_s, Qt::CaseInsensitive);
}

bool DocumentTextReader::isMail() const
{
    return m_request.name.endsWith(u".eml"_s, Qt::CaseInsensitive);
}

bool DocumentTextReader::isEInvoice() const
{
    return m_request.name.endsWith(u".xml"_s, Qt::CaseInsensitive);
}

bool DocumentTextReader::isFile() const
{
    // Asks the descriptor, not a path, so the answer is about the very file that will be read.
    // Folders, pipes and devices are turned away; the parsers below need a file they can seek in.
    struct stat info {};
    return m_document.isOpen() && ::fstat(m_document.handle(), &info) == 0 && S_ISREG(info.st_mode);
}

// The last message of a request. "failure" is left out when there is no reason to give.
void DocumentTextReader::done(const char *outcome, const QString &failure)
{
    QJsonObject message { { u"done"_s, QString::fromLatin1(outcome) } };
    if (!failure.isEmpty())
        message.insert(u"failure"_s, failure);
    m_answer(message);
}

void DocumentTextReader::read()
{
    if (!isFile())
        return done(reader_protocol::outcome::unreadable, u"ファイルがありません"_s);
    if (isPdf())
        return readPdf();
    if (isMail())
        return readMailText();
    if (isEInvoice())
        return readEInvoiceText();
    const std::optional<QImage> image = loadPicture();
    // loadPicture() has already sent the reason.
    if (!image)
        return;
    QString text;
    // A picture has one page, so the failure text needs no page prefix and OCR gets the whole page
    // time.
    if (recognize(*image, {}, text, m_request.pageTimeMs)) {
        m_answer({ { u"page"_s, 0 }, { u"text"_s, text } });
        done(reader_protocol::outcome::read);
    }
}

void DocumentTextReader::check()
{
    if (!isFile())
        return done(reader_protocol::outcome::unreadable, u"ファイルが見つかりません"_s);
    // Mails and e-invoices are parsed as for reading, but only the outcome is sent, without a page
    // count or text.
    if (isMail()) {
        const MailContents contents = readMail(m_document.handle());
        return contents.failure.isEmpty() ? done(reader_protocol::outcome::read)
                                          : done(reader_protocol::outcome::unreadable, contents.failure);
    }
    if (isEInvoice()) {
        const EInvoiceContents contents = readEInvoice(m_document.handle());
        return contents.failure.isEmpty() ? done(reader_protocol::outcome::read)
                                          : done(reader_protocol::outcome::unreadable, contents.failure);
    }
    if (!isPdf()) {
        if (loadPicture())
            done(reader_protocol::outcome::read);
        return;
    }
    QPdfDocument document;
    // No page limit here, unlike in readPdf(): each page is rendered, at screen resolution and
    // within the pixel limit, and the first one that fails ends the check.
    if (!loadPdf(document, false))
        return;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QImage image = document.render(page, renderSize(document.pagePointSize(page), screenDpi, m_request.pixelLimit));
        if (image.isNull())
            return done(reader_protocol::outcome::unreadable, u"%1ページ目を表示できません"_s.arg(page + 1));
    }
    done(reader_protocol::outcome::read);
}

void DocumentTextReader::readMailText()
{
    const MailContents contents = readMail(m_document.handle());
    if (!contents.failure.isEmpty())
        return done(reader_protocol::outcome::unreadable, contents.failure);
    // A mail is sent as a document of one page, so the receiver gets the same messages as for a
    // PDF.
    m_answer({ { u"pages"_s, 1 } });
    m_answer({ { u"page"_s, 0 }, { u"text"_s, contents.text() } });
    done(reader_protocol::outcome::read);
}

void DocumentTextReader::readEInvoiceText()
{
    const EInvoiceContents contents = readEInvoice(m_document.handle());
    if (!contents.failure.isEmpty())
        return done(reader_protocol::outcome::unreadable, contents.failure);
    m_answer({ { u"pages"_s, 1 } });
    m_answer({ { u"page"_s, 0 }, { u"text"_s, contents.text } });
    done(reader_protocol::outcome::read);
}

void DocumentTextReader::invoice()
{
    if (!isFile())
        return done(reader_protocol::outcome::unreadable, u"ファイルがありません"_s);
    if (!isEInvoice())
        return done(reader_protocol::outcome::unreadable, u"電子インボイス（XML）ではありません"_s);
    const EInvoiceContents contents = readEInvoice(m_document.handle());
    if (!contents.failure.isEmpty())
        return done(reader_protocol::outcome::unreadable, contents.failure);
    QJsonObject invoice = contents.invoice;
    invoice.insert(u"sha256"_s, contents.sha256);
    m_answer({ { u"invoice"_s, invoice } });
    done(reader_protocol::outcome::read);
}

void DocumentTextReader::mail(bool withFiles)
{
    if (!isFile())
        return done(reader_protocol::outcome::unreadable, u"ファイルがありません"_s);
    const MailContents contents = readMail(m_document.handle());
    if (!contents.failure.isEmpty())
        return done(reader_protocol::outcome::unreadable, contents.failure);
    m_answer({ { u"mail"_s, contents.summary() } });
    if (withFiles) {
        // The index sent with the bytes is the attachment's place in the full list, counting those
        // skipped for having no kind. Each chunk is encoded by itself and may end in padding, so
        // chunks are decoded singly and then joined. An attachment of zero bytes sends no chunk.
        for (qsizetype index = 0; index < contents.attachments.size(); ++index) {
            const MailAttachment &attachment = contents.attachments.at(index);
            if (attachment.kind.isEmpty())
                continue;
            for (qsizetype at = 0; at < attachment.bytes.size(); at += reader_protocol::mailChunkBytes) {
                const QByteArray chunk = attachment.bytes.mid(at, reader_protocol::mailChunkBytes);
                m_answer({ { u"file"_s, int(index) }, { u"data"_s, QString::fromLatin1(chunk.toBase64()) } });
            }
        }
    }
    done(reader_protocol::outcome::read);
}

bool DocumentTextReader::loadPdf(QPdfDocument &document, bool limitPages)
{
    // The document goes on reading from m_document while pages are fetched, so that file must stay
    // open as long as the document is used.
    document.load(&m_document);
    if (const QPdfDocument::Error error = document.error(); error != QPdfDocument::Error::None) {
        done(reader_protocol::outcome::unreadable, u"PDF："_s % pdfLoadFailure(pdfLoadResult(error)));
        return false;
    }
    const int pages = document.pageCount();
    // Checked before the page count is sent, so a PDF over the limit gets only the "done" message.
    if (limitPages && pages > m_request.pageLimit) {
        done(reader_protocol::outcome::unreadable,
             u"ページ数（%1）が上限（%2）を超えています"_s.arg(pages).arg(m_request.pageLimit));
        return false;
    }
    m_answer({ { u"pages"_s, pages } });
    return true;
}

void DocumentTextReader::readPdf()
{
    QPdfDocument document;
    if (!loadPdf(document, true))
        return;
    for (int page = 0; page < document.pageCount(); ++page) {
        QString text = document.getAllText(page).text();
        // Decided page by page, so one PDF can mix text layers and OCR. The recognised text
        // replaces the layer's text, and a page whose OCR fails ends the whole reading, although
        // earlier pages have already been sent.
        if (visibleCharacters(text) < shortestTextLayer || brokenIntoCharacters(text)) {
            // The page's time covers its rendering as well as its OCR.
            QElapsedTimer rendering;
            rendering.start();
            const QImage image =
                document.render(page, renderSize(document.pagePointSize(page), ocrDpi, m_request.pixelLimit));
            // With 20000 ms for the page and 3000 spent on rendering, OCR gets 17000. After 19500
            // only 500 would be left, so it gets the minimum of 1000 and the page may run past its
            // time.
            const int left = int(std::max<qint64>(minimumOcrMs, m_request.pageTimeMs - rendering.elapsed()));
            if (!recognize(image, u"%1ページ目："_s.arg(page + 1), text, left))
                return;
        }
        m_answer({ { u"page"_s, page }, { u"text"_s, text } });
    }
    done(reader_protocol::outcome::read);
}

std::optional<QImage> DocumentTextReader::loadPicture()
{
    QImageReader reader(&m_document);
    // Photos carry their orientation in their metadata.
    reader.setAutoTransform(true);
    // Comes from the image's header where the format allows it, which lets the limit be checked
    // before decoding. The product is taken in 64 bits, since 60000×60000 would overflow an int.
    const QSize size = reader.size();
    if (!size.isValid()) {
        done(reader_protocol::outcome::unreadable, u"画像として読めません（%1）"_s.arg(reader.errorString()));
        return std::nullopt;
    }
    // Refused before a pixel is decoded.
    if (qint64(size.width()) * size.height() > m_request.pixelLimit) {
        done(reader_protocol::outcome::unreadable, u"画像が大きすぎます（%1×%2、上限%3画素）"_s.arg(size.width())
                                                     .arg(size.height())
                                                     .arg(m_request.pixelLimit));
        return std::nullopt;
    }
    // Sent before decoding, so a picture with a good header and damaged data is answered with a
    // page count and then as unreadable.
    m_answer({ { u"pages"_s, 1 } });
    QImage image = reader.read();
    if (image.isNull()) {
        done(reader_protocol::outcome::unreadable, u"画像として読めません（%1）"_s.arg(reader.errorString()));
        return std::nullopt;
    }
    return image;
}

// The text is changed only on success. Unavailable OCR has an outcome of its own and no page
// prefix, since it says nothing about this file; a timeout and a failure both make the file
// unreadable.
bool DocumentTextReader::recognize(const QImage &image, const QString &failurePrefix, QString &text, int timeLimitMs)
{
    const ocr::Outcome outcome = ocr::recognize(image, timeLimitMs);
    switch (outcome.status) {
    case ocr::Status::read:
        text = outcome.text;
        return true;
    case ocr::Status::unavailable:
        done(reader_protocol::outcome::unavailable, outcome.detail);
        return false;
    case ocr::Status::timedOut:
    case ocr::Status::failed:
        break;
    }
    done(reader_protocol::outcome::unreadable, failurePrefix % outcome.detail);
    return false;
}

} // namespace hozonix
