// A screen that reaches past the application layer: the build refuses it.
#pragma once

#include "application/services/history/history_audit.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "presentation/ui_kit/user_action.h"

#include <QWidget>
#include <SQLiteCpp/Database.h>
#include <optional>
