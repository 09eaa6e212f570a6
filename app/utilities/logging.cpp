/*
 * Defines the three logging categories, with messages from info level up enabled by default.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcDb, "hozonix.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcService, "hozonix.service", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "hozonix.ui", QtInfoMsg)
