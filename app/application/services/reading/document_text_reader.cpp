/*
 * Turns one file into text, or into a reason it could not be read. The ending of the path picks
 * the way: ".pdf" in any letter case goes through the PDF functions page by page, and everything
 * else is opened as a picture. Both ways meet in recognize, which hands an image to the OCR engine
 * and maps its status to a ReadDocument. The stop flag is shared with the caller by reference, so
 * it must outlive the reader.
 */
#include "document_text_reader.h"

#include "infrastructure/reading/ocr_engine.h"
#include "utilities/pdf_library.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// A page whose text layer holds fewer characters than this is taken for a scan and read by OCR.
constexpr qsizetype shortestTextLayer = 20;
constexpr qreal renderDpi = 300;

qsizetype visibleCharacters(const QString &text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += c.isSpace() ? 0 : 1;
    return count;
}

// The page at 300 dpi, smaller when that would pass the pixel limit.
QSize renderSize(QSizeF points, qint64 pixelLimit)
{
    // A PDF point is 1/72 inch, so an A4 page of 595 × 842 points becomes about 2479 × 3508
    // pixels, 8.7 million in all.
    QSizeF pixels = points * (renderDpi / 72.0);
    const qreal area = pixels.width() * pixels.height();
    // Both sides shrink by the square root of the ratio, which keeps the page's proportions: at
    // four times the limit, each side is halved.
    if (area > qreal(pixelLimit))
        pixels *= std::sqrt(qreal(pixelLimit) / area);
    // A very thin page could round to a side of 0; one pixel is the least.
    return pixels.toSize().expandedTo(QSize(1, 1));
}

} // namespace

DocumentTextReader::DocumentTextReader(const ReadingLimits &limits, const std::atomic_bool &stop)
    : m_limits(limits)
    , m_stop(stop)
{
}

ReadDocument DocumentTextReader::read(const QString &path) const
{
    if (!QFileInfo(path).isFile())
        return ReadDocument::unreadable(u"ファイルがありません"_s);
    if (path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        return readPdf(path);
    return readPicture(path);
}

ReadDocument DocumentTextReader::readPdf(const QString &path) const
{
    const PdfFunctions &pdf = pdf_library::functions();
    const std::unique_ptr<QObject> document(pdf.createDocument(nullptr));
    const PdfLoadResult loaded = pdf.load(document.get(), path);
    if (loaded != PdfLoadResult::loaded)
        return ReadDocument::unreadable(u"PDF："_s % pdf_library::loadFailure(loaded));
    const int pages = pdf.pageCount(document.get());
    if (pages > m_limits.pageLimit)
        return ReadDocument::unreadable(u"ページ数（%1）が上限（%2）を超えています"_s.arg(pages).arg(m_limits.pageLimit));
    QStringList texts;
    for (int page = 0; page < pages; ++page) {
        // Looked at before each page. Stopping gives up the pages already read, so no partial text
        // is returned.
        if (m_stop)
            return { ReadDocument::Result::stopped, {}, {} };
        QString text = pdf.pageText(document.get(), page);
        // Spaces do not count, so a page with nothing but a printed page number still goes to OCR.
        if (visibleCharacters(text) < shortestTextLayer) {
            const QImage image = pdf.render(document.get(), page,
                                            renderSize(pdf.pagePointSize(document.get(), page), m_limits.pixelLimit));
            ReadDocument scanned = recognize(image);
            if (scanned.result != ReadDocument::Result::read) {
                // One page that fails ends the whole document, and the message names it, counted
                // from 1. A stopped outcome has no failure text and passes through as it is.
                if (!scanned.failure.isEmpty())
                    scanned.failure = u"%1ページ目：%2"_s.arg(page + 1).arg(scanned.failure);
                return scanned;
            }
            text = scanned.text;
        }
        texts.append(text);
    }
    return { ReadDocument::Result::read, texts.join(u'\n'), {} };
}

ReadDocument DocumentTextReader::readPicture(const QString &path) const
{
    QImageReader reader(path);
    // Photos carry their orientation in their metadata.
    reader.setAutoTransform(true);
    // Asked for before the pixels are decoded, so that an oversized picture is turned away before
    // memory is taken for it.
    const QSize size = reader.size();
    if (!size.isValid())
        return ReadDocument::unreadable(u"画像として読めません（%1）"_s.arg(reader.errorString()));
    // Widened to 64 bits before multiplying, as the product of two int sides can overflow.
    if (qint64(size.width()) * size.height() > m_limits.pixelLimit)
        return ReadDocument::unreadable(
            u"画像が大きすぎます（%1×%2、上限%3画素）"_s.arg(size.width()).arg(size.height()).arg(m_limits.pixelLimit));
    const QImage image = reader.read();
    if (image.isNull())
        return ReadDocument::unreadable(u"画像として読めません（%1）"_s.arg(reader.errorString()));
    return recognize(image);
}

ReadDocument DocumentTextReader::recognize(const QImage &image) const
{
    const OcrOutcome outcome = ocr_engine::recognize(image, m_limits.pageTimeLimitMs, m_stop);
    switch (outcome.status) {
    case OcrStatus::read:
        return { ReadDocument::Result::read, outcome.text, {} };
    case OcrStatus::stopped:
        return { ReadDocument::Result::stopped, {}, {} };
    case OcrStatus::timedOut:
    case OcrStatus::failed:
    case OcrStatus::unavailable:
        break;
    }
    return ReadDocument::unreadable(outcome.detail);
}

} // namespace hozonix
