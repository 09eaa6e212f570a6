#pragma once

#include "domain/values/groups/groups_values.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

#include <QHash>

class QHBoxLayout;
class QPushButton;

namespace hozonix {

class GroupNameBox;

// The row that puts the document being registered or edited into a group: the group's name,
// "関連ファイル" for the group's other documents, "選　択" to choose a group and "解 除" to take the
// document out of it. It changes the record's group id and then says `changed`. The name of a
// group it did not choose itself (the document's group when the screen opens) is looked up.
class GroupRow : public QWidget
{
    Q_OBJECT
public:
    // The record's group id; the record may be replaced between calls, so it is asked each time.
    using GroupIdOf = std::function<std::optional<GroupId> &()>;

    explicit GroupRow(GroupIdOf groupId, QWidget *parent = nullptr);

    // Shows the record's group again, and whether a group can be chosen now.
    void refresh(bool canChoose);

Q_SIGNALS:
    void changed();

private:
    bool hasGroup() const;
    QCoro::Task<void> showRelated();
    QCoro::Task<void> choose();
    void showName();
    QCoro::Task<void> lookUpName(qint64 id);

    GroupIdOf m_groupId;
    QHBoxLayout *m_layout;
    GroupNameBox *m_nameBox;
    QHash<qint64, QString> m_names;
    QPushButton *m_related;
    QPushButton *m_choose;
    QPushButton *m_release;
};

} // namespace hozonix
