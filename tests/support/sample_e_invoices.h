#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// E-invoices written to the JP PINT layout (UBL 2.1 Invoice and CreditNote), for the tests.
namespace hozonix::test::e_invoice {

struct Line
{
    QString name;
    int quantity = 1;
    QString price;  // as the XML writes it ("1000", "12.50")
    QString amount; // quantity × price
    QString category = QStringLiteral("S");
    QString percent = QStringLiteral("10");
    QString deliveryNote; // in a summarised invoice: the delivery note the line bills
    QString deliveredOn;
};

struct AllowanceCharge
{
    bool charge = false;
    QString amount;
    QString reason;
    QString category = QStringLiteral("S");
    QString percent = QStringLiteral("10");
};

struct TaxPart
{
    QString category;
    QString percent;
    QString taxable;
    QString tax;
};

struct Invoice
{
    bool creditNote = false;
    QString typeCode = QStringLiteral("380");
    QString number = QStringLiteral("INV-2027-0001");
    QString issueDate = QStringLiteral("2027-01-04");
    QString currency = QStringLiteral("JPY");
    QString taxCurrency;      // when it differs: the tax in it as well
    QString taxInTaxCurrency; // the tax total in the tax currency
    QString sellerName = QStringLiteral("株式会社山田商事");
    QString sellerNumber = QStringLiteral("T7000012050002");
    QString buyerName = QStringLiteral("鈴木工業株式会社");
    QString periodStart;
    QString periodEnd;
    QString billingReference;
    QList<Line> lines;
    QList<AllowanceCharge> allowancesCharges;
    QList<TaxPart> taxParts;
    QString taxTotal;
    QString lineExtension;
    QString taxExclusive;
    QString taxInclusive;
    QString allowanceTotal;
    QString chargeTotal;
    QString prepaid;
    QString payable;
    QString note;
};

QByteArray xml(const Invoice &invoice);

// The plainest invoice: one line of two items at 550 yen, 10 % tax, 1,210 yen to pay.
Invoice oneLine();

} // namespace hozonix::test::e_invoice
