#pragma once

#include "domain/entities/group.h"
#include "state_holder.h"

#include <QList>

namespace hozonix {

// Every group, as last read by a screen; empty until then.
class GroupList : public StateHolder
{
    Q_OBJECT
public:
    const QList<Group> &state() const { return m_state; }
    void setState(QList<Group> groups);
    // The name of the group with this id; an id that is not in the list is an error.
    QString getName(qint64 id) const;

private:
    QList<Group> m_state;
};

GroupList &groupListProvider();

} // namespace hozonix
