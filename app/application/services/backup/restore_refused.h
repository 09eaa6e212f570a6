#pragma once

#include "domain/models/exceptions.h"

#include <QStringList>

namespace hozonix {

// A backup that did not pass the check a restore runs before it replaces anything: the live data
// are untouched, and every finding is told.
class RestoreRefused : public HozonixException
{
public:
    explicit RestoreRefused(QStringList findings);
    const QStringList &findings() const { return m_findings; }

private:
    QStringList m_findings;
};

} // namespace hozonix
