/*
 * Writes a UBL invoice or credit note as text from the strings in an Invoice. xml appends from the
 * root tag to its closing tag, taking fragments from amount, taxCategory and party. Nothing is
 * calculated or compared: the caller supplies totals that fit the lines, as oneLine does, or
 * totals that do not when a test wants that. Values go in without escaping, so a text containing &
 * or an angle bracket must already be in XML form.
 */
#include "sample_e_invoices.h"

using namespace Qt::StringLiterals;

namespace hozonix::test::e_invoice {

namespace {

// UBL's namespace names are "urn:oasis:names:<segment>:ubl:schema:xsd:<schema>"; the reader goes by
// that form, whatever the one-word segment.
const QString namespacePrefix = u"urn:oasis:names:standard:ubl:schema:xsd:"_s;

// An empty value yields no element at all, which keeps "not stated" apart from zero: "" writes
// nothing, while "0" writes an element with the text 0.
QString amount(const QString &tag, const QString &value, const QString &currency)
{
    // Placeholders go by argument number, not by position, so the currency is %3 although it is
    // written before the value. All are replaced in one pass, so a value that itself contains "%1"
    // stays intact.
    return value.isEmpty() ? QString() : u"<cbc:%1 currencyID=\"%3\">%2</cbc:%1>"_s.arg(tag, value, currency);
}

// The element name is a parameter because invoice lines call it ClassifiedTaxCategory, while tax
// subtotals and allowances call it TaxCategory.
QString taxCategory(const QString &element, const QString &category, const QString &percent)
{
    return u"<cac:%1><cbc:ID>%2</cbc:ID><cbc:Percent>%3</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:%1>"_s
        .arg(element, category, percent);
}

QString party(const QString &role, const QString &name, const QString &number)
{
    QString xml = u"<cac:%1><cac:Party>"_s.arg(role);
    // The endpoint takes the number without its first character: T7000012050002 becomes the 13
    // digits 7000012050002. An empty number gets a fixed id, so the endpoint is present either
    // way.
    xml += u"<cbc:EndpointID schemeID=\"0188\">%1</cbc:EndpointID>"_s.arg(number.isEmpty() ? u"1234567890123"_s : number.mid(1));
    xml += u"<cac:PartyName><cbc:Name>%1</cbc:Name></cac:PartyName>"_s.arg(name);
    xml += u"<cac:PostalAddress><cbc:StreetName>千代田1-1</cbc:StreetName><cbc:CityName>千代田区</cbc:CityName>"
           "<cbc:PostalZone>100-0001</cbc:PostalZone><cbc:CountrySubentity>東京都</cbc:CountrySubentity>"
           "<cac:Country><cbc:IdentificationCode>JP</cbc:IdentificationCode></cac:Country></cac:PostalAddress>"_s;
    // Without a number the tax registration is left out. xml passes none for the buyer, so the
    // seller alone can have one.
    if (!number.isEmpty())
        xml += u"<cac:PartyTaxScheme><cbc:CompanyID>%1</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme>"
               "</cac:PartyTaxScheme>"_s.arg(number);
    xml += u"<cac:PartyLegalEntity><cbc:RegistrationName>%1</cbc:RegistrationName></cac:PartyLegalEntity>"_s.arg(name);
    return xml + u"</cac:Party></cac:%1>"_s.arg(role);
}

} // namespace

Invoice oneLine()
{
    Invoice invoice;
    invoice.lines = {{u"コピー用紙"_s, 2, u"550"_s, u"1100"_s}};
    // The category and rate repeat the defaults of Line (S, 10) and must change with them. The
    // sums follow from the line: 2 × 550 = 1100, 10 % of it is 110, together 1210.
    invoice.taxParts = {{u"S"_s, u"10"_s, u"1100"_s, u"110"_s}};
    invoice.taxTotal = u"110"_s;
    invoice.lineExtension = invoice.taxExclusive = u"1100"_s;
    invoice.taxInclusive = invoice.payable = u"1210"_s;
    return invoice;
}

QByteArray xml(const Invoice &invoice)
{
    const QString root = invoice.creditNote ? u"CreditNote"_s : u"Invoice"_s;
    const QString c = invoice.currency;
    // The root name also ends the default namespace: "%2%1-2" becomes the prefix followed by
    // Invoice-2 or CreditNote-2.
    QString x = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1 xmlns=\"%2%1-2\" xmlns:cac=\"%2CommonAggregateComponents-2\" "
                "xmlns:cbc=\"%2CommonBasicComponents-2\">\n"_s.arg(root, namespacePrefix);
    x += u"<cbc:CustomizationID>urn:peppol:pint:billing-1@jp-1</cbc:CustomizationID>"
         "<cbc:ProfileID>urn:peppol:bis:billing</cbc:ProfileID>"_s;
    // UBL fixes the order of child elements, so a new one belongs at its place in the schema, not
    // at the end.
    x += u"<cbc:ID>%1</cbc:ID><cbc:IssueDate>%2</cbc:IssueDate>"_s.arg(invoice.number, invoice.issueDate);
    // The creditNote flag switches element names and leaves the code alone: typeCode stays 380
    // until the caller sets another.
    x += invoice.creditNote ? u"<cbc:CreditNoteTypeCode>%1</cbc:CreditNoteTypeCode>"_s.arg(invoice.typeCode)
                            : u"<cbc:InvoiceTypeCode>%1</cbc:InvoiceTypeCode>"_s.arg(invoice.typeCode);
    if (!invoice.note.isEmpty())
        x += u"<cbc:Note>%1</cbc:Note>"_s.arg(invoice.note);
    x += u"<cbc:DocumentCurrencyCode>%1</cbc:DocumentCurrencyCode>"_s.arg(c);
    if (!invoice.taxCurrency.isEmpty())
        x += u"<cbc:TaxCurrencyCode>%1</cbc:TaxCurrencyCode>"_s.arg(invoice.taxCurrency);
    // The start date alone decides whether the period is written, so a caller who sets it must set
    // periodEnd as well.
    if (!invoice.periodStart.isEmpty())
        x += u"<cac:InvoicePeriod><cbc:StartDate>%1</cbc:StartDate><cbc:EndDate>%2</cbc:EndDate></cac:InvoicePeriod>"_s.arg(
            invoice.periodStart, invoice.periodEnd);
    if (!invoice.billingReference.isEmpty())
        x += u"<cac:BillingReference><cac:InvoiceDocumentReference><cbc:ID>%1</cbc:ID></cac:InvoiceDocumentReference>"
             "</cac:BillingReference>"_s.arg(invoice.billingReference);
    x += party(u"AccountingSupplierParty"_s, invoice.sellerName, invoice.sellerNumber);
    x += party(u"AccountingCustomerParty"_s, invoice.buyerName, {});
    for (const AllowanceCharge &item : invoice.allowancesCharges)
        x += u"<cac:AllowanceCharge><cbc:ChargeIndicator>%1</cbc:ChargeIndicator><cbc:AllowanceChargeReason>%2"
             "</cbc:AllowanceChargeReason>%3%4</cac:AllowanceCharge>"_s.arg(item.charge ? u"true"_s : u"false"_s, item.reason,
                                                                         amount(u"Amount"_s, item.amount, c),
                                                                         taxCategory(u"TaxCategory"_s, item.category, item.percent));
    // The % operator joins strings here through Qt's string builder and has nothing to do with the
    // numbered placeholders.
    x += u"<cac:TaxTotal>"_s % amount(u"TaxAmount"_s, invoice.taxTotal, c);
    for (const TaxPart &part : invoice.taxParts)
        x += u"<cac:TaxSubtotal>"_s % amount(u"TaxableAmount"_s, part.taxable, c) % amount(u"TaxAmount"_s, part.tax, c)
             % taxCategory(u"TaxCategory"_s, part.category, part.percent) % u"</cac:TaxSubtotal>"_s;
    x += u"</cac:TaxTotal>"_s;
    // This second total uses the tax currency in place of the document's and has no subtotals.
    if (!invoice.taxCurrency.isEmpty())
        x += u"<cac:TaxTotal>"_s % amount(u"TaxAmount"_s, invoice.taxInTaxCurrency, invoice.taxCurrency) % u"</cac:TaxTotal>"_s;
    // Totals left empty drop out through amount: for oneLine no allowance, charge or prepaid
    // amount appears.
    x += u"<cac:LegalMonetaryTotal>"_s % amount(u"LineExtensionAmount"_s, invoice.lineExtension, c)
         % amount(u"TaxExclusiveAmount"_s, invoice.taxExclusive, c) % amount(u"TaxInclusiveAmount"_s, invoice.taxInclusive, c)
         % amount(u"AllowanceTotalAmount"_s, invoice.allowanceTotal, c) % amount(u"ChargeTotalAmount"_s, invoice.chargeTotal, c)
         % amount(u"PrepaidAmount"_s, invoice.prepaid, c) % amount(u"PayableAmount"_s, invoice.payable, c)
         % u"</cac:LegalMonetaryTotal>"_s;
    const QString lineElement = invoice.creditNote ? u"CreditNoteLine"_s : u"InvoiceLine"_s;
    const QString quantity = invoice.creditNote ? u"CreditedQuantity"_s : u"InvoicedQuantity"_s;
    int number = 0;
    for (const Line &line : invoice.lines) {
        // Collected beforehand because these optional elements land in the middle of the line, at
        // %9 between its amount and the item. The delivery day serves as both start and end of the
        // period.
        QString billed;
        if (!line.deliveredOn.isEmpty())
            billed += u"<cac:InvoicePeriod><cbc:StartDate>%1</cbc:StartDate><cbc:EndDate>%1</cbc:EndDate></cac:InvoicePeriod>"_s.arg(
                line.deliveredOn);
        if (!line.deliveryNote.isEmpty())
            billed += u"<cac:DocumentReference><cbc:ID>%1</cbc:ID></cac:DocumentReference>"_s.arg(line.deliveryNote);
        x += u"<cac:%1><cbc:ID>%2</cbc:ID><cbc:%3 unitCode=\"H87\">%4</cbc:%3>%5%9<cac:Item><cbc:Name>%6</cbc:Name>%7</cac:Item>"
             "<cac:Price>%8</cac:Price></cac:%1>"_s.arg(lineElement, QString::number(++number), quantity,
                                                    QString::number(line.quantity), amount(u"LineExtensionAmount"_s, line.amount, c),
                                                    line.name, taxCategory(u"ClassifiedTaxCategory"_s, line.category, line.percent),
                                                    amount(u"PriceAmount"_s, line.price, c), billed);
    }
    x += u"\n</%1>\n"_s.arg(root);
    // The bytes must be UTF-8 because the XML declaration above says so.
    return x.toUtf8();
}

} // namespace hozonix::test::e_invoice
