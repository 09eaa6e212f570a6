#pragma once

#include <QByteArrayList>
#include <QStringList>

namespace hozonix {

// The arguments that the app module receives: everything after the program path, in order,
// each as UTF-8.
QByteArrayList moduleArguments(const QStringList &processArguments);

} // namespace hozonix
