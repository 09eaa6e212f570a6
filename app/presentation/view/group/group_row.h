#pragma once

#include "domain/values/groups/groups_values.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QPushButton;

namespace hozonix {

// The row that puts the document being registered or edited into a group: the group's name,
// "関連ファイル" for the group's other documents, "選　択" to choose a group and "解 除" to take the
// document out of it. It changes the record's group id and then says `changed`.
class GroupRow : public QWidget
{
    Q_OBJECT
public:
    // The record's group id; the record may be replaced between calls, so it is asked each time.
    using GroupIdOf = std::function<std::optional<GroupId> &()>;

    explicit GroupRow(GroupIdOf groupId, QWidget *parent = nullptr);

    // Shows this box for the group's name in place of the one before, which is deleted; and
    // whether a group can be chosen now.
    void refresh(QWidget *nameBox, bool canChoose);

Q_SIGNALS:
    void changed();

private:
    bool hasGroup() const;
    QCoro::Task<void> showRelated();
    QCoro::Task<void> choose();

    GroupIdOf m_groupId;
    QHBoxLayout *m_layout;
    QWidget *m_nameBox = nullptr;
    QPushButton *m_related;
    QPushButton *m_choose;
    QPushButton *m_release;
};

} // namespace hozonix
