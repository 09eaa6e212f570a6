/*
 * Keeps the group list shared between screens, replaced as a whole and searched by id.
 */
#include "group_list.h"

#include "utilities/error_text.h"

using namespace Qt::StringLiterals;

namespace hozonix {

void GroupList::setState(QList<Group> groups)
{
    // Stored before notifying, so listeners that read state() see the new groups.
    m_state = std::move(groups);
    notify();
}

QString GroupList::getName(qint64 id) const
{
    for (const Group &group : m_state) {
        // Groups without an id are passed over; a match without a name gives an empty text, not an
        // error.
        if (group.id && group.id->value() == id)
            return group.name ? group.name->value() : QString();
    }
    throw runtimeError(u"グループが見つかりません: id "_s % QString::number(id));
}

GroupList &groupListProvider()
{
    static GroupList holder;
    return holder;
}

} // namespace hozonix
