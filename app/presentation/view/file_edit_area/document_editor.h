#pragma once

#include <QCoroTask>

class QWidget;

namespace hozonix {

// Opens a stored document for editing over the window and waits until that page closes.
QCoro::Task<void> editDocument(QWidget *context, qint64 electricFileId);

} // namespace hozonix
