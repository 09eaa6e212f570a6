#pragma once

#include <QDate>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace hozonix::shop_set {

// One line of text on a page, placed in millimetres from the top left corner (its baseline).
struct Piece
{
    QString text;
    QPointF at;
    qreal points = 10;
    bool bold = false;
    bool alignRight = false; // `at` is the right end of the line
    bool red = false;
};

// A document of the second reading set: written apart from the first set, with the layouts that
// small businesses get from shops and sole traders (receipts without a company word, invoices with
// order, delivery, issue and due dates and a period, landscape pages, totals in a box at the
// bottom, two columns, 8 % and 10 % breakdowns, a seal over the issuer's name).
struct ShopDocument
{
    QString name;   // file name without extension
    QString layout; // "roll", "dated-invoice", "landscape", "person", "receipt-form"
    QDate issued;
    qint64 total = 0;
    QString supplier;
    QString registrationNumber; // empty when the page has none
    QSizeF pageMillimetres;
    QList<Piece> pieces;
    QList<QRectF> boxes;   // frames drawn around totals, in millimetres
    QList<QPointF> seals;  // centres of red seals, in millimetres
};

// The documents, the same at every call. Documents of one supplier recur (a shop's receipts month
// after month), so that what is learned from the first ones can be measured on the next.
QList<ShopDocument> documents(int count);

void writeTextPdf(const ShopDocument &document, const QString &path);

// The page as a phone photo or a cheap scan: `dpi` dots per inch, seen a little from the side,
// turned, blurred, unevenly lit and speckled. `seed` varies the defects.
QImage photographed(const ShopDocument &document, int dpi, quint32 seed);

} // namespace hozonix::shop_set
