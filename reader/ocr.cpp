#include "ocr.h"

#include "page_lines.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <QTransform>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace hozonix::ocr {

namespace {

// Invoices and receipts mix Japanese with Latin letters and digits. Their text is read as scattered
// pieces ("sparse text"): the layout analysis for running text drops a receipt's column of amounts
// now and then, and the pieces are joined into the page's lines by where they stand.
constexpr char languages[] = "jpn+eng";
// Orientation below this confidence is left as it is (Tesseract's own threshold for "sure").
constexpr float orientationConfidence = 2.0F;

// One engine of each kind, made on first use (loading the Japanese model takes a while) and kept
// for the documents that follow.
struct Engines
{
    std::unique_ptr<tesseract::TessBaseAPI> text;
    std::unique_ptr<tesseract::TessBaseAPI> orientation;
    QString failure;
};

std::unique_ptr<tesseract::TessBaseAPI> makeEngine(const char *language, tesseract::OcrEngineMode mode,
                                                   tesseract::PageSegMode segmentation)
{
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    if (engine->Init(nullptr, language, mode) != 0)
        return nullptr;
    engine->SetPageSegMode(segmentation);
    // Pages arrive at about 300 dpi; saying so keeps the engine from guessing (and warning).
    engine->SetVariable("user_defined_dpi", "300");
    return engine;
}

Engines &engines()
{
    static Engines made = [] {
        Engines result;
        result.text = makeEngine(languages, tesseract::OEM_LSTM_ONLY, tesseract::PSM_SPARSE_TEXT);
        if (!result.text)
            result.failure = u"OCRの言語データ（jpn+eng）を読み込めません"_s;
        // Without the orientation model pages are read as they lie.
        result.orientation = makeEngine("osd", tesseract::OEM_TESSERACT_ONLY, tesseract::PSM_OSD_ONLY);
        return result;
    }();
    return made;
}

void setImage(tesseract::TessBaseAPI &engine, const QImage &gray)
{
    engine.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    engine.SetSourceResolution(300);
}

// The page in gray, with the red of seals and stamps made light: a seal pressed over the issuer's
// name hides its last characters from OCR, and the printed text is black or blue.
QImage withoutSeals(const QImage &image)
{
    QImage colour = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < colour.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(colour.scanLine(y));
        for (int x = 0; x < colour.width(); ++x) {
            const int red = qRed(line[x]);
            const int other = std::max(qGreen(line[x]), qBlue(line[x]));
            if (red > 110 && red - other > 50)
                line[x] = qRgb(255, 255, 255);
        }
    }
    return colour.convertToFormat(QImage::Format_Grayscale8);
}

// Turns a page that lies on its side or upside down upright.
QImage upright(Engines &made, const QImage &gray)
{
    if (!made.orientation)
        return gray;
    setImage(*made.orientation, gray);
    int degrees = 0;
    float confidence = 0;
    const char *script = nullptr;
    float scriptConfidence = 0;
    const bool detected =
        made.orientation->DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
    made.orientation->Clear();
    if (!detected || degrees == 0 || confidence < orientationConfidence)
        return gray;
    // `degrees` is how far the page was turned clockwise.
    return gray.transformed(QTransform().rotate(-degrees));
}

// The recognised lines with their boxes, joined where they stand side by side, along the slope
// of the page's longer lines (the median, so that a stray line does not tilt the page).
QString pageText(tesseract::TessBaseAPI &engine)
{
    QList<page_lines::Word> pieces;
    QList<double> slopes;
    const std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
    if (!line)
        return {};
    do {
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        if (line->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) && x2 - x1 > 100)
            slopes.append(double(y2 - y1) / double(x2 - x1));
        const std::unique_ptr<char[]> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        if (text && line->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
            pieces.append({ QString::fromUtf8(text.get()).trimmed(), QRect(QPoint(left, top), QPoint(right, bottom)) });
    } while (line->Next(tesseract::RIL_TEXTLINE));
    std::sort(slopes.begin(), slopes.end());
    return page_lines::text(pieces, slopes.isEmpty() ? 0.0 : slopes[slopes.size() / 2]);
}

} // namespace

Outcome recognize(const QImage &image, int timeLimitMs)
{
    Engines &made = engines();
    if (!made.text)
        return { Status::unavailable, {}, made.failure };
    if (image.isNull())
        return { Status::failed, {}, u"画像がありません"_s };
    const QImage gray = upright(made, withoutSeals(image));
    setImage(*made.text, gray);
    tesseract::ETEXT_DESC monitor;
    monitor.set_deadline_msecs(timeLimitMs);
    const int failed = made.text->Recognize(&monitor);
    Outcome outcome;
    if (monitor.deadline_exceeded()) {
        outcome.status = Status::timedOut;
        outcome.detail = u"制限時間（%1 ms）を超えました"_s.arg(timeLimitMs);
    } else if (failed != 0) {
        outcome.detail = u"OCRが失敗しました"_s;
    } else {
        outcome.status = Status::read;
        outcome.text = pageText(*made.text);
    }
    made.text->Clear();
    return outcome;
}

} // namespace hozonix::ocr
