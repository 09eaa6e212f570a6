#pragma once

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

namespace hozonix::invoice_set {

// One invoice or receipt of the reading test set, with what a reader should find in it.
struct InvoiceSample
{
    QString name;       // file name without extension
    QString layout;     // "invoice", "reiwa", "receipt", "register", "vertical"
    QDate issued;       // the trading date
    QDate due;          // a payment due date that must not be taken for it
    qint64 total = 0;   // the total to pay (tax included)
    qint64 tax = 0;
    QString issuer;     // the supplier
    QString addressee;  // the customer, which must not be taken for the supplier
    QString registrationNumber;
    bool allowedToFail = false; // vertical text and the like
};

// The samples, the same at every call: several layouts, date forms and companies.
QList<InvoiceSample> samples(int count);

// The sample as a PDF with a text layer (A4, Japanese fonts embedded).
void writeTextPdf(const InvoiceSample &sample, const QString &path);

// The sample as a picture of a printed page: `dpi` dots per inch, turned a little, blurred,
// speckled and stored as a JPEG the way a phone photo or a cheap scan comes out. `seed` varies
// the defects.
QImage scannedPicture(const InvoiceSample &sample, int dpi, quint32 seed);

// The sample's page drawn clean at `dpi` (for a small, quick picture in tests).
QImage cleanPicture(const InvoiceSample &sample, int dpi);

} // namespace hozonix::invoice_set
