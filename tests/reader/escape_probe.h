#pragma once

#include <QString>

namespace hozonix::escape_probe {

// Tries, from inside the reader, every way out of its confinement that a document taking it over
// would try, and says for each "name=errno" (0 where it went through), in one line.
QString attempts();

} // namespace hozonix::escape_probe
