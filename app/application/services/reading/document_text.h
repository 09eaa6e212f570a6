#pragma once

#include <QString>

namespace hozonix::document_text {

// The text as read, tidied: the spaces that OCR puts between Japanese characters ("株 式 会 社")
// removed (a wide gap between two columns stays one space), each line trimmed and empty lines
// dropped.
QString tidy(const QString &text);

// The text tidied, with compatibility characters as the characters they stand for: the radicals
// that some PDFs give for kanji ("⻘" for "青"), "㈱", full-width digits and letters (half width).
QString canonical(const QString &text);

// The text as it is stored and searched: tidied, compatibility characters replaced by the ones they
// stand for, then in the full-width forms the program stores for what the user types, so that a
// search box's text matches it the same way.
QString normalized(const QString &text);

} // namespace hozonix::document_text
