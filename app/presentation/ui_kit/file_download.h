#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace hozonix {

// Asks where to save a copy of the file and copies it there (on the data thread); nothing when
// the user cancels. A failed copy raises.
QCoro::Task<void> fileDownload(QString suggestedName, QString sourcePath, QWidget *parent);

} // namespace hozonix
