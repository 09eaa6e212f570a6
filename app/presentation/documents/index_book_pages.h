#pragma once

#include "application/services/export/index_book.h"
#include "utilities/transfer_progress.h"

#include <QList>

class QPagedPaintDevice;

namespace hozonix {

// The index book on landscape A4: each part from a new page, every page headed by the part, the
// period and when the book was made, with the columns' names, and numbered "3 / 12" at its foot.
// A long supplier's or item's name wraps within its column, so nothing is cut off.
class IndexBookPages
{
public:
    explicit IndexBookPages(IndexBook book);

    // Paints every page on a printer or a PDF writer, set to A4 landscape first, telling each
    // page done. Returns the number of pages. Any thread may paint a book.
    int paint(QPagedPaintDevice &device, const ProgressCallback &progress = {}) const;
    // Writes the book as a PDF file, whole or not at all; raises when it cannot be written.
    int writePdf(const QString &path, const ProgressCallback &progress = {}) const;

private:
    IndexBook m_book;
};

} // namespace hozonix
