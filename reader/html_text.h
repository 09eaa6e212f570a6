#pragma once

#include <QString>

namespace hozonix {

// The text an HTML mail body shows, for reading it as text: tags dropped, block elements and
// line breaks as new lines, table cells apart, character references decoded; what scripts,
// styles and the head hold is left out. Nothing is fetched or run: it is a scan of the text.
QString htmlToText(QStringView html);

} // namespace hozonix
