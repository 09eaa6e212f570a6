#pragma once

#include <QDateTime>
#include <QString>

namespace hozonix {

// The date a box's text stands for: "yyyy-MM-dd" ("/" read as "-"), and the no-date value
// 9999-12-31 for an empty box. Any other text raises ValidationException.
QDateTime dateFromText(const QString &text);

} // namespace hozonix
