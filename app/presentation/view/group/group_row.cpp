/*
 * Edits the group id of a record that belongs to the caller, reached anew through m_groupId on
 * each use. Choosing or releasing writes the id and emits changed; the row's own display follows
 * when refresh is called. Names come from the cache m_names, and showName starts lookUpName when
 * an id is missing there.
 */
#include "group_row.h"

#include "application/services/file_data/file_data_service.h"
#include "group_select_view.h"
#include "presentation/forms/record_text_boxes.h"
#include "utilities/data_runner.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"

#include <QHBoxLayout>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace hozonix {

GroupRow::GroupRow(GroupIdOf groupId, QWidget *parent)
    : QWidget(parent)
    , m_groupId(std::move(groupId))
    , m_layout(new QHBoxLayout(this))
    , m_nameBox(new GroupNameBox(this))
    , m_related(new ActionButton(u"関連ファイル"_s,
                             UserAction::starter(this, u"GroupRow.showRelated"_s, [this] { return showRelated(); }), 130,
                             50, this))
    , m_choose(new ActionButton(u"選　択"_s, UserAction::starter(this, u"GroupRow.choose"_s, [this] { return choose(); }),
                            100, 50, this))
    , m_release(new ActionButton(u"解 除"_s, [this] {
        // Writes 0 rather than clearing the optional; hasGroup treats both as no group.
        m_groupId() = GroupId(0);
        Q_EMIT changed();
    }, 100, 50, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_nameBox, 1);
    m_layout->addWidget(m_related, 0, Qt::AlignBottom);
    m_layout->addWidget(m_choose, 0, Qt::AlignBottom);
    m_layout->addWidget(m_release, 0, Qt::AlignBottom);
}

void GroupRow::refresh(bool canChoose)
{
    showName();
    m_related->setEnabled(hasGroup());
    m_release->setEnabled(hasGroup());
    m_choose->setEnabled(canChoose);
}

bool GroupRow::hasGroup() const
{
    const std::optional<GroupId> &groupId = m_groupId();
    return groupId && groupId->value() != 0;
}

QCoro::Task<void> GroupRow::showRelated()
{
    // Without a group the list view gets 0, for which it reads nothing.
    auto opened = FullPage::open(this, new GroupFileListView(hasGroup() ? m_groupId()->value() : 0));
    co_await std::move(opened);
}

QCoro::Task<void> GroupRow::choose()
{
    QPointer<GroupRow> self(this);
    auto choosing = GroupSelectView::choose(this);
    const std::optional<Group> group = co_await std::move(choosing);
    // A cancelled choice leaves the record's group as it was.
    if (!self || !group || !group->id)
        co_return;
    m_groupId() = *group->id;
    // The name is cached before changed goes out, so a refresh made in answer finds it without a
    // read.
    m_names.insert(group->id->value(), group->name ? group->name->value() : QString());
    Q_EMIT changed();
}

// "登録グループ" is empty while the document is in no group.
void GroupRow::showName()
{
    if (!hasGroup()) {
        m_nameBox->setText(QString());
        return;
    }
    const qint64 id = m_groupId()->value();
    if (const auto known = m_names.constFind(id); known != m_names.cend()) {
        m_nameBox->setText(*known);
        return;
    }
    // The box is emptied first, so the former group's name does not stand beside the new id during
    // the read.
    m_nameBox->setText(QString());
    UserAction::startUnlocked(this, u"GroupRow.lookUpName"_s, [this, id] { return lookUpName(id); });
}

QCoro::Task<void> GroupRow::lookUpName(qint64 id)
{
    QPointer<GroupRow> self(this);
    auto reading = DataRunner::run([] { return FileDataService().getGroups(); });
    const QList<Group> groups = co_await std::move(reading);
    if (!self)
        co_return;
    // Keeps the names of all groups read, not just the one asked for, which saves later lookups.
    for (const Group &group : groups) {
        if (group.id && group.name)
            m_names.insert(group.id->value(), group.name->value());
    }
    // A group gone meanwhile shows no name, as before it was chosen.
    if (!m_names.contains(id))
        m_names.insert(id, QString());
    // The record may have changed its group during the wait, so the name is shown only if id is
    // still current. The id is in m_names by now, even if with an empty name, so showName cannot
    // start another lookup.
    if (hasGroup() && m_groupId()->value() == id)
        showName();
}

} // namespace hozonix
