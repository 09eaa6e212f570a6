#include "group_row.h"

#include "group_select_view.h"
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
    , m_related(new ActionButton(u"関連ファイル"_s,
                             UserAction::starter(this, u"GroupRow.showRelated"_s, [this] { return showRelated(); }), 130,
                             50, this))
    , m_choose(new ActionButton(u"選　択"_s, UserAction::starter(this, u"GroupRow.choose"_s, [this] { return choose(); }),
                            100, 50, this))
    , m_release(new ActionButton(u"解 除"_s, [this] {
        m_groupId() = GroupId(0);
        Q_EMIT changed();
    }, 100, 50, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_related, 0, Qt::AlignBottom);
    m_layout->addWidget(m_choose, 0, Qt::AlignBottom);
    m_layout->addWidget(m_release, 0, Qt::AlignBottom);
}

void GroupRow::refresh(QWidget *nameBox, bool canChoose)
{
    delete m_nameBox;
    m_nameBox = nameBox;
    m_layout->insertWidget(0, m_nameBox, 1);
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
    auto opened = FullPage::open(this, new GroupFileListView(hasGroup() ? m_groupId()->value() : 0));
    co_await std::move(opened);
}

QCoro::Task<void> GroupRow::choose()
{
    QPointer<GroupRow> self(this);
    auto choosing = GroupSelectView::choose(this);
    const std::optional<Group> group = co_await std::move(choosing);
    if (!self || !group || !group->id)
        co_return;
    m_groupId() = *group->id;
    Q_EMIT changed();
}

} // namespace hozonix
