#pragma once

#include "infrastructure/database/tables/document_texts_table_provider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace hozonix {

// The supplier the user chose for an earlier document that shares a clue with this one, and why
// it is suggested (the read mark's tooltip).
struct LearnedSupplier
{
    QString name;
    QString reason;
};

namespace supplier_clues {

// What in a document's text points to its issuer whatever name the page shows or OCR misreads: the
// registration number of a qualified invoice ("T1234567890123") and the telephone and fax numbers
// ("TEL0312345678"), each in one written form, the registration number first.
QStringList in(const QString &text);

// The clue of a mail's sender ("MAIL:info@yamada.example"), which the mails' origins answer.
QString senderClue(const QString &address);
bool isSenderClue(const QString &clue);
// The address of a sender's clue.
QString senderOf(const QString &clue);

// The registration numbers of qualified invoices in the text ("T1234567890123"), in order.
QStringList registrationNumbersIn(const QString &text);
// The first of them.
std::optional<QString> registrationNumberIn(const QString &text);

// The supplier of the first of `clues` that earlier documents name one supplier for. A clue
// found with several suppliers (the customer's own telephone number on every supplier's invoice)
// says nothing.
std::optional<LearnedSupplier> learned(const QStringList &clues, const QList<ClueChoice> &choices);

} // namespace supplier_clues

} // namespace hozonix
