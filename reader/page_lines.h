#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace hozonix::page_lines {

// A word as OCR found it, with its box on the page (pixels).
struct Word
{
    QString text;
    QRect box;
};

// The page's lines, top to bottom, rebuilt from where its words stand: words side by side at the
// same height are one line however far apart (a label on the left and its amount on the right,
// which OCR may find in different blocks). `slope` is how far the page's lines climb (negative)
// or fall per pixel to the right, on a page photographed askew. Words of one line are joined by a
// space, and by three where a wide gap parts two columns.
QString text(QList<Word> words, double slope = 0);

} // namespace hozonix::page_lines
