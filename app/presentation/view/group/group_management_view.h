#pragma once

#include "domain/entities/group.h"
#include "presentation/ui_kit/full_page.h"

#include <QCoroTask>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace hozonix {

// A place in the group lists: a list, and an item in it (-1 for the list's head).
struct TreePosition
{
    int list = -1;
    int item = -1;
};

// What a drop means: a list moved to another position, or a document moved to a position in
// a list (positions as they are once the dragged entry has left its place).
struct DropMove
{
    bool wholeList = false;
    int oldItem = -1;
    int oldList = -1;
    int newItem = -1;
    int newList = -1;
};

// `below` is true when the drop lands under the target entry rather than above or on it.
std::optional<DropMove> dropMove(TreePosition dragged, TreePosition target, bool below);

// The group lists as one tree: a group per top-level entry, its documents below. Dropping turns
// into the two moves the page understands; the tree never rearranges itself.
class GroupTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit GroupTree(QWidget *parent = nullptr);

Q_SIGNALS:
    void listMoved(int oldListIndex, int newListIndex);
    void itemMoved(int oldItemIndex, int oldListIndex, int newItemIndex, int newListIndex);

protected:
    void dropEvent(QDropEvent *event) override;
};

// The group management page: groups with their documents, made, renamed, deleted, filled and
// emptied here; documents move between groups by dragging.
class GroupManagementView : public FullPage
{
    Q_OBJECT
public:
    explicit GroupManagementView(QWidget *parent = nullptr);

    GroupTree *tree() const { return m_tree; }
    const QList<GroupManagement> &contents() const { return _contents; }

    QCoro::Task<void> _initData();
    void _onListReorder(int oldListIndex, int newListIndex);
    QCoro::Task<void> _onItemReorder(int oldItemIndex, int oldListIndex, int newItemIndex, int newListIndex);

private:
    void _makeContents();
    QCoro::Task<void> addGroup();
    QCoro::Task<void> addFile(qint64 groupId, QString groupName);
    QCoro::Task<void> editGroup(qint64 groupId, QString name);
    QCoro::Task<void> deleteGroup(qint64 groupId);
    QCoro::Task<void> release(qint64 electricFileId);
    // Runs `change` (if any) and reads the page's groups and documents again, in one trip to the
    // data thread; a failure of either is shown.
    QCoro::Task<void> changeAndReload(std::function<void()> change);
    QWidget *groupHead(const GroupManagement &management);
    QWidget *documentRow(const GroupFile &file);

    QList<GroupManagement> m_loaded;
    QList<GroupManagement> _contents;
    QString m_loadError;
    bool m_loading = true;
    GroupTree *m_tree;
};

} // namespace hozonix
