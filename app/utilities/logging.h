#pragma once

#include <QLoggingCategory>

// One category per layer, so a debug run can be narrowed to the part being looked at.
Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcService)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
