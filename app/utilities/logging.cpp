#include "logging.h"

Q_LOGGING_CATEGORY(lcDb, "hozonix.db")
Q_LOGGING_CATEGORY(lcService, "hozonix.service")
Q_LOGGING_CATEGORY(lcUi, "hozonix.ui")
