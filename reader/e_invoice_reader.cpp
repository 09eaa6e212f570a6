/*
 * Turns the XML of a UBL invoice or credit note into a JSON object and a plain text for searching.
 * The bytes are read within a size limit and parsed into a tree of elements, and small helpers
 * then pick values out of the tree by paths such as "cac:Party/cbc:EndpointID". A missing element
 * is the index -1, which the lookups accept and pass on, so optional parts need no checks of their
 * own. Problems are returned in the failure text, and the JSON is handed over only after the line
 * limit has been passed. Values stay as the document writes them, with no sums or dates checked.
 */
#include "e_invoice_reader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QXmlStreamReader>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// UBL 2.1's schemas, by the last part of their namespace names.
const QString invoiceSchema = u"Invoice-2"_s;
const QString creditNoteSchema = u"CreditNote-2"_s;
const QString aggregates = u"CommonAggregateComponents-2"_s;
const QString basics = u"CommonBasicComponents-2"_s;

// The schema a namespace name is UBL's for: "urn:oasis:names:<segment>:ubl:schema:xsd:<schema>",
// the segment one word of lower-case letters as OASIS writes it; empty for any other namespace.
QString ublSchema(QStringView uri)
{
    // "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2" splits into eight parts and gives
    // "Invoice-2". The fourth part is tested for being empty separately, because all_of is true
    // for an empty range.
    const QList<QStringView> parts = uri.split(u':');
    if (parts.size() != 8 || parts[0] != u"urn" || parts[1] != u"oasis" || parts[2] != u"names" || parts[4] != u"ubl"
        || parts[5] != u"schema" || parts[6] != u"xsd" || parts[3].isEmpty()
        || !std::all_of(parts[3].cbegin(), parts[3].cend(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
        return {};
    return parts[7].toString();
}

// One element of the document, as far as the invoice needs it.
struct Element
{
    QString space; // the UBL schema of its namespace, or empty
    QString name;
    // The element's own text only; the text of its children stays with them.
    QString text;
    QString currency; // currencyID
    QString unit;     // unitCode
    // Indexes into ElementTree::elements, in document order. Pointers would break when that vector
    // grows.
    std::vector<int> children;
};

// The document as a tree of elements, read within the limits; or why it could not be.
class ElementTree
{
public:
    // In document order, a parent before its children.
    std::vector<Element> elements; // [0] is the root
    // When this is set the tree may be half built and must not be used.
    QString failure;

    // Reads the XML once from front to back. `open` holds the indexes of the elements not yet
    // closed, innermost last, so its size is the current depth and its last entry is the parent of
    // whatever comes next.
    explicit ElementTree(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        std::vector<int> open;
        // Counted from the latest start tag; text that follows a closed child carries on that
        // child's count.
        qsizetype characters = 0;
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            // Entities are declared in a DTD, so stopping here means that none of the document's
            // own is ever expanded into the tree.
            case QXmlStreamReader::DTD:
                failure = u"DTD を含む XML は読みません"_s;
                return;
            case QXmlStreamReader::EntityReference:
                failure = u"XML に解決できない実体参照があります"_s;
                return;
            case QXmlStreamReader::StartElement: {
                // Both limits are tested before the element is added: one at depth maxDepth is
                // still accepted, the next level down is not.
                if (open.size() >= size_t(e_invoice_limits::maxDepth)) {
                    failure = u"XML の入れ子が深すぎます（%1 段まで）"_s.arg(e_invoice_limits::maxDepth);
                    return;
                }
                if (elements.size() >= size_t(e_invoice_limits::maxElements)) {
                    failure = u"XML の要素が多すぎます"_s;
                    return;
                }
                // An empty stack with elements already stored means that the root has closed.
                // Refusing another keeps [0] the ancestor of all the rest.
                if (open.empty() && !elements.empty()) {
                    failure = u"XML の最上位の要素が1つではありません"_s;
                    return;
                }
                Element element;
                // Taken from the namespace, so the prefixes chosen by the document do not matter.
                // Elements outside UBL stay in the tree with an empty space, where no path finds
                // them but the search text still includes them.
                element.space = ublSchema(reader.namespaceUri());
                element.name = reader.name().toString();
                // Both attributes are cut to eight characters, which bounds what a hostile length
                // could add to each element.
                element.currency = reader.attributes().value(u"currencyID"_s).toString().left(8);
                element.unit = reader.attributes().value(u"unitCode"_s).toString().left(8);
                const int index = int(elements.size());
                if (!open.empty())
                    elements[size_t(open.back())].children.push_back(index);
                elements.push_back(std::move(element));
                open.push_back(index);
                characters = 0;
                break;
            }
            case QXmlStreamReader::EndElement:
                open.pop_back();
                break;
            case QXmlStreamReader::Characters:
                // One text may arrive in several pieces, which are joined here. Pieces of pure
                // white space, such as the indentation between tags, are dropped.
                if (!open.empty() && !reader.isWhitespace()) {
                    characters += reader.text().size();
                    if (characters > e_invoice_limits::maxTextCharacters) {
                        failure = u"XML の文字列が長すぎます"_s;
                        return;
                    }
                    elements[size_t(open.back())].text += reader.text();
                }
                break;
            default:
                break;
            }
        }
        // The loop also ends on malformed or cut-off XML, so elements gathered up to then do not
        // mean success.
        if (reader.hasError())
            failure = u"XML として読めません（%1 行目：%2）"_s.arg(reader.lineNumber()).arg(reader.errorString());
        else if (elements.empty())
            failure = u"XML に要素がありません"_s;
    }

    const Element &at(int index) const { return elements[size_t(index)]; }

    // The first child of `parent` with that name ("cac:Party", "cbc:ID"), or -1.
    int child(int parent, const QString &path) const
    {
        const std::vector<int> found = all(parent, path);
        return found.empty() ? -1 : found.front();
    }

    // The element down a path of names ("cac:Party/cac:PartyName/cbc:Name"), or -1.
    int find(int from, const QString &path) const
    {
        // Follows the first match at each step and does not go back: if the first cac:PartyName
        // has no cbc:Name, a second one is not tried. After a miss the remaining steps keep
        // returning -1.
        int current = from;
        for (const QString &step : path.split(u'/'))
            current = child(current, step);
        return current;
    }

    // A missing element and an empty one both give an empty string; a caller that must tell them
    // apart uses find().
    QString text(int from, const QString &path) const
    {
        const int found = find(from, path);
        return found < 0 ? QString() : at(found).text.trimmed();
    }

    std::vector<int> all(int parent, const QString &path) const
    {
        std::vector<int> found;
        if (parent < 0)
            return found;
        // The prefix in a path is this code's own shorthand: "cac:" stands for the aggregates and
        // anything else for the basics. Four characters are then cut off, so "cbc:ID" looks for
        // "ID", and a step without a prefix would lose part of its name.
        const QString &space = path.startsWith(u"cac:"_s) ? aggregates : basics;
        const QString name = path.mid(4);
        for (const int index : at(parent).children) {
            if (at(index).name == name && at(index).space == space)
                found.push_back(index);
        }
        return found;
    }
};

// {"value": "1000", "currency": "JPY"}, or nothing when the element is missing.
QJsonValue amount(const ElementTree &tree, int from, const QString &path)
{
    const int found = tree.find(from, path);
    if (found < 0)
        return QJsonValue();
    // The number stays text, so "1000.10" keeps its last zero and no decimal is rounded. An
    // element without currencyID gives an empty currency.
    return QJsonObject{{u"value"_s, tree.at(found).text.trimmed()}, {u"currency"_s, tree.at(found).currency}};
}

void insertText(QJsonObject &object, const QString &key, const QString &value)
{
    // A key that is absent from the result therefore means a missing or an empty element.
    if (!value.isEmpty())
        object.insert(key, value);
}

void insertAmount(QJsonObject &object, const QString &key, const QJsonValue &value)
{
    if (!value.isUndefined() && !value.isNull())
        object.insert(key, value);
}

// With the index -1 every lookup comes back empty, and so does the returned object.
QJsonObject party(const ElementTree &tree, int party)
{
    QJsonObject described;
    insertText(described, u"name"_s, tree.text(party, u"cac:PartyName/cbc:Name"_s));
    insertText(described, u"registrationName"_s, tree.text(party, u"cac:PartyLegalEntity/cbc:RegistrationName"_s));
    // A party may have several tax schemes; the first with a non-empty identifier is taken and the
    // rest are ignored.
    for (const int scheme : tree.all(party, u"cac:PartyTaxScheme"_s)) {
        const QString id = tree.text(scheme, u"cbc:CompanyID"_s);
        if (!id.isEmpty()) {
            described.insert(u"taxId"_s, id);
            break;
        }
    }
    insertText(described, u"endpoint"_s, tree.text(party, u"cbc:EndpointID"_s));
    const int address = tree.find(party, u"cac:PostalAddress"_s);
    QStringList lines;
    // The order of this list is the order in the address, from the postal code down to the street.
    // Missing parts leave no gap: "100-0001" and "Chiyoda" alone give "100-0001 Chiyoda".
    for (const QString &part : {u"cbc:PostalZone"_s, u"cbc:CountrySubentity"_s, u"cbc:CityName"_s, u"cbc:StreetName"_s,
                                u"cbc:AdditionalStreetName"_s, u"cac:AddressLine/cbc:Line"_s}) {
        const QString line = tree.text(address, part);
        if (!line.isEmpty())
            lines << line;
    }
    insertText(described, u"address"_s, lines.join(u' '));
    insertText(described, u"country"_s, tree.text(address, u"cac:Country/cbc:IdentificationCode"_s));
    return described;
}

// Also serves as the starting object to which allowances, tax subtotals and lines add their own
// keys.
QJsonObject taxCategory(const ElementTree &tree, int category)
{
    QJsonObject described;
    insertText(described, u"category"_s, tree.text(category, u"cbc:ID"_s));
    insertText(described, u"percent"_s, tree.text(category, u"cbc:Percent"_s));
    return described;
}

QJsonArray allowancesCharges(const ElementTree &tree, int parent)
{
    QJsonArray list;
    for (const int item : tree.all(parent, u"cac:AllowanceCharge"_s)) {
        QJsonObject described = taxCategory(tree, tree.find(item, u"cac:TaxCategory"_s));
        // Written even when the indicator is missing; the entry then counts as an allowance, not a
        // charge.
        described.insert(u"charge"_s, tree.text(item, u"cbc:ChargeIndicator"_s).compare(u"true"_s, Qt::CaseInsensitive) == 0);
        insertAmount(described, u"amount"_s, amount(tree, item, u"cbc:Amount"_s));
        insertAmount(described, u"base"_s, amount(tree, item, u"cbc:BaseAmount"_s));
        insertText(described, u"reason"_s, tree.text(item, u"cbc:AllowanceChargeReason"_s));
        list.append(described);
    }
    return list;
}

// The period an invoice or one of its lines covers, when it names one.
void insertPeriod(QJsonObject &described, const ElementTree &tree, int parent)
{
    const int period = tree.find(parent, u"cac:InvoicePeriod"_s);
    // Once there is a period both keys are written, with an empty string for a date that is not
    // given.
    if (period >= 0)
        described.insert(u"period"_s, QJsonObject {{u"start"_s, tree.text(period, u"cbc:StartDate"_s)},
                                                   {u"end"_s, tree.text(period, u"cbc:EndDate"_s)}});
}

// The identifiers of the documents referred to by each `element` under `parent`, added to `key`.
void insertReferences(QJsonObject &described, const QString &key, const ElementTree &tree, int parent, const QString &element,
                      const QString &identifier)
{
    // Starts from what the key already holds, so that a second call adds to the first call's list.
    // Duplicates are kept.
    QJsonArray references = described.value(key).toArray();
    for (const int reference : tree.all(parent, element)) {
        const QString id = tree.text(reference, identifier);
        if (!id.isEmpty())
            references.append(id);
    }
    if (!references.isEmpty())
        described.insert(key, references);
}

std::optional<QByteArray> readWhole(int document)
{
    struct stat info {};
    if (::fstat(document, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > e_invoice_limits::maxBytes)
        return std::nullopt;
    QFile file;
    // The descriptor belongs to the caller, so it is left open. Its position may have been moved
    // by earlier reading, hence the seek to the start.
    if (!file.open(document, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !file.seek(0))
        return std::nullopt;
    // Asking for one byte more than the limit shows whether the file has grown since its size was
    // taken; a file of exactly the limit still passes.
    QByteArray bytes = file.read(e_invoice_limits::maxBytes + 1);
    if (bytes.size() > e_invoice_limits::maxBytes)
        return std::nullopt;
    return bytes;
}

} // namespace

EInvoiceContents readEInvoice(int document)
{
    const std::optional<QByteArray> xml = readWhole(document);
    // readWhole() does not say which step failed, so the message names both possibilities.
    if (!xml) {
        EInvoiceContents contents;
        contents.failure = u"XML を読めないか、%1 MB を超えています"_s.arg(e_invoice_limits::maxBytes / (1024 * 1024));
        return contents;
    }
    EInvoiceContents contents = readEInvoice(*xml);
    // Taken over the file's exact bytes, and set even when the XML was then refused.
    contents.sha256 = QString::fromLatin1(QCryptographicHash::hash(*xml, QCryptographicHash::Sha256).toHex());
    return contents;
}

EInvoiceContents readEInvoice(const QByteArray &xml)
{
    EInvoiceContents contents;
    // Repeated here because this overload takes bytes directly and cannot count on readWhole()
    // having run.
    if (xml.size() > e_invoice_limits::maxBytes) {
        contents.failure = u"XML が %1 MB を超えています"_s.arg(e_invoice_limits::maxBytes / (1024 * 1024));
        return contents;
    }
    const ElementTree tree(xml);
    if (!tree.failure.isEmpty()) {
        contents.failure = tree.failure;
        return contents;
    }
    const Element &root = tree.at(0);
    // Name and namespace must belong together: a CreditNote element in the Invoice-2 namespace is
    // refused.
    const bool invoice = root.space == invoiceSchema && root.name == u"Invoice"_s;
    const bool creditNote = root.space == creditNoteSchema && root.name == u"CreditNote"_s;
    if (!invoice && !creditNote) {
        contents.failure = u"UBL の請求書（Invoice・CreditNote）ではありません（最上位の要素：%1）"_s.arg(root.name.left(80));
        return contents;
    }

    QJsonObject read;
    read.insert(u"kind"_s, invoice ? u"invoice"_s : u"creditNote"_s);
    insertText(read, u"customization"_s, tree.text(0, u"cbc:CustomizationID"_s));
    insertText(read, u"profile"_s, tree.text(0, u"cbc:ProfileID"_s));
    insertText(read, u"number"_s, tree.text(0, u"cbc:ID"_s));
    insertText(read, u"issueDate"_s, tree.text(0, u"cbc:IssueDate"_s));
    insertText(read, u"dueDate"_s, tree.text(0, u"cbc:DueDate"_s));
    insertText(read, u"typeCode"_s, tree.text(0, invoice ? u"cbc:InvoiceTypeCode"_s : u"cbc:CreditNoteTypeCode"_s));
    insertText(read, u"currency"_s, tree.text(0, u"cbc:DocumentCurrencyCode"_s));
    insertText(read, u"taxCurrency"_s, tree.text(0, u"cbc:TaxCurrencyCode"_s));
    insertText(read, u"buyerReference"_s, tree.text(0, u"cbc:BuyerReference"_s));
    QJsonArray notes;
    // Empty notes are kept as empty strings.
    for (const int note : tree.all(0, u"cbc:Note"_s))
        notes.append(tree.at(note).text.trimmed());
    if (!notes.isEmpty())
        read.insert(u"notes"_s, notes);
    insertPeriod(read, tree, 0);
    insertReferences(read, u"billingReferences"_s, tree, 0, u"cac:BillingReference"_s, u"cac:InvoiceDocumentReference/cbc:ID"_s);
    insertReferences(read, u"deliveryNotes"_s, tree, 0, u"cac:DespatchDocumentReference"_s, u"cbc:ID"_s);
    // Seller and buyer are written even when the document lacks them, then as empty objects.
    read.insert(u"seller"_s, party(tree, tree.find(0, u"cac:AccountingSupplierParty/cac:Party"_s)));
    read.insert(u"buyer"_s, party(tree, tree.find(0, u"cac:AccountingCustomerParty/cac:Party"_s)));
    read.insert(u"allowancesCharges"_s, allowancesCharges(tree, 0));

    QJsonArray taxTotals;
    // Each tax total stays separate with its own currency, since a document may give the tax in a
    // second currency; adding them up would mix the two. Its subtotals hold the taxable amount and
    // the tax for each category and rate.
    for (const int total : tree.all(0, u"cac:TaxTotal"_s)) {
        QJsonObject described;
        insertAmount(described, u"amount"_s, amount(tree, total, u"cbc:TaxAmount"_s));
        QJsonArray subtotals;
        for (const int subtotal : tree.all(total, u"cac:TaxSubtotal"_s)) {
            QJsonObject part = taxCategory(tree, tree.find(subtotal, u"cac:TaxCategory"_s));
            insertAmount(part, u"taxable"_s, amount(tree, subtotal, u"cbc:TaxableAmount"_s));
            insertAmount(part, u"tax"_s, amount(tree, subtotal, u"cbc:TaxAmount"_s));
            insertText(part, u"exemption"_s, tree.text(tree.find(subtotal, u"cac:TaxCategory"_s), u"cbc:TaxExemptionReason"_s));
            subtotals.append(part);
        }
        described.insert(u"subtotals"_s, subtotals);
        taxTotals.append(described);
    }
    read.insert(u"taxTotals"_s, taxTotals);

    // Without this element the amounts below are all missing, and "totals" is an empty object.
    const int monetary = tree.find(0, u"cac:LegalMonetaryTotal"_s);
    QJsonObject totals;
    for (const auto &[key, name] : {std::pair(u"lineExtension"_s, u"cbc:LineExtensionAmount"_s),
                                    std::pair(u"taxExclusive"_s, u"cbc:TaxExclusiveAmount"_s),
                                    std::pair(u"taxInclusive"_s, u"cbc:TaxInclusiveAmount"_s),
                                    std::pair(u"allowanceTotal"_s, u"cbc:AllowanceTotalAmount"_s),
                                    std::pair(u"chargeTotal"_s, u"cbc:ChargeTotalAmount"_s),
                                    std::pair(u"prepaid"_s, u"cbc:PrepaidAmount"_s),
                                    std::pair(u"rounding"_s, u"cbc:PayableRoundingAmount"_s),
                                    std::pair(u"payable"_s, u"cbc:PayableAmount"_s)})
        insertAmount(totals, key, amount(tree, monetary, name));
    read.insert(u"totals"_s, totals);

    QJsonArray lines;
    // Only these two names differ between the kinds; the paths inside a line are the same for
    // both.
    const QString lineName = invoice ? u"cac:InvoiceLine"_s : u"cac:CreditNoteLine"_s;
    const QString quantityName = invoice ? u"cbc:InvoicedQuantity"_s : u"cbc:CreditedQuantity"_s;
    const std::vector<int> lineElements = tree.all(0, lineName);
    // Refused as a whole rather than cut short, as a shortened list would no longer match the
    // totals. contents.invoice is still empty at this point.
    if (lineElements.size() > size_t(e_invoice_limits::maxLines)) {
        contents.failure = u"明細が多すぎます（%1 行まで）"_s.arg(e_invoice_limits::maxLines);
        return contents;
    }
    for (const int line : lineElements) {
        QJsonObject described = taxCategory(tree, tree.find(line, u"cac:Item/cac:ClassifiedTaxCategory"_s));
        insertText(described, u"id"_s, tree.text(line, u"cbc:ID"_s));
        insertText(described, u"name"_s, tree.text(line, u"cac:Item/cbc:Name"_s));
        // Looked up as an element because both its text and its unitCode are needed.
        const int quantity = tree.find(line, quantityName);
        if (quantity >= 0) {
            described.insert(u"quantity"_s, tree.at(quantity).text.trimmed());
            insertText(described, u"unit"_s, tree.at(quantity).unit);
        }
        insertAmount(described, u"amount"_s, amount(tree, line, u"cbc:LineExtensionAmount"_s));
        insertAmount(described, u"price"_s, amount(tree, line, u"cac:Price/cbc:PriceAmount"_s));
        insertText(described, u"baseQuantity"_s, tree.text(line, u"cac:Price/cbc:BaseQuantity"_s));
        insertPeriod(described, tree, line);
        // A summarised invoice names the delivery notes each line bills.
        insertReferences(described, u"deliveryNotes"_s, tree, line, u"cac:DocumentReference"_s, u"cbc:ID"_s);
        insertReferences(described, u"deliveryNotes"_s, tree, line, u"cac:DespatchLineReference"_s, u"cac:DocumentReference/cbc:ID"_s);
        const QJsonArray lineAllowances = allowancesCharges(tree, line);
        // Left out of a line that has none, whereas the document's own list is written even when
        // empty.
        if (!lineAllowances.isEmpty())
            described.insert(u"allowancesCharges"_s, lineAllowances);
        lines.append(described);
    }
    read.insert(u"lines"_s, lines);
    QJsonArray terms;
    for (const int term : tree.all(0, u"cac:PaymentTerms"_s))
        terms.append(tree.text(term, u"cbc:Note"_s));
    if (!terms.isEmpty())
        read.insert(u"paymentTerms"_s, terms);
    contents.invoice = read;

    // Every text of the document, for the search.
    QStringList texts;
    qsizetype length = 0;
    for (const Element &element : tree.elements) {
        const QString text = element.text.trimmed();
        if (text.isEmpty())
            continue;
        // The added 1 is the line break put in by the join. The first text that would take the sum
        // past 1024 × 1024 characters ends the collection, so the result stops between two texts
        // and never inside one.
        length += text.size() + 1;
        if (length > 1024 * 1024)
            break;
        texts << text;
    }
    contents.text = texts.join(u'\n');
    return contents;
}

} // namespace hozonix
