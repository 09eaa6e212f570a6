#pragma once

#include <QMap>
#include <QString>

namespace hozonix::test {

// What every reader that a backup must open makes of it: libzip reads each entry to its end (with
// the password, which lets it check each encrypted entry's authentication code), `7z t` tests it,
// and, without a password, `unzip -t` and Python's zipfile too. Empty when all of them find it
// sound; otherwise what each one that did not said.
QString problemsFoundByEveryReader(const QString &archive, const QString &password = {});

// Every file entry's content, read by libzip (with the password).
QMap<QString, QByteArray> entriesReadByLibzip(const QString &archive, const QString &password = {});

} // namespace hozonix::test
