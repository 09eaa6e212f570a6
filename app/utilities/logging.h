#pragma once

#include <QLoggingCategory>

// One category per layer, so a debug run can be narrowed to the part being looked at. Debug
// lines are off unless asked for (QT_LOGGING_RULES="hozonix.*.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcService)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
