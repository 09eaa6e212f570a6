#pragma once

#include "domain/entities/code_types.h"

#include <QList>

namespace hozonix {

struct CodeEntry
{
    qint64 id;
    const char16_t *name;
    const char16_t *abbreviation;
    qint64 sortOrder;
};

// Builds code-list entries stamped with the time they were made.
QList<CodeTypes> makeCodeList(std::initializer_list<CodeEntry> entries);

} // namespace hozonix
