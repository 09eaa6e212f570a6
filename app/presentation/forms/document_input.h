#pragma once

#include <QCoroTask>
#include <QStringList>

#include <optional>

class QWidget;

namespace hozonix {

// The one dropped file of a registrable type, or nothing after telling the user why not.
QCoro::Task<std::optional<QString>> acceptDroppedFile(QStringList paths, QWidget *context);

} // namespace hozonix
