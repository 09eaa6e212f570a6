#pragma once

#include "domain/entities/group.h"
#include "presentation/ui_kit/full_page.h"

#include <QCoroTask>

#include <optional>

class QListWidget;

namespace hozonix {

// "グループ一覧": choose the group for the document on screen, or make a new one.
class GroupSelectView : public FullPage
{
    Q_OBJECT
public:
    // Opens the page and waits for the chosen group (nothing on "キャンセル").
    static QCoro::Task<std::optional<Group>> choose(QWidget *context);

    explicit GroupSelectView(QWidget *parent = nullptr);
    QListWidget *list() const { return m_list; }
    int selectedTileIndex() const { return _selectedTileIndex; }

Q_SIGNALS:
    void chosen(std::optional<hozonix::Group> group);

private:
    QCoro::Task<void> loadGroups();
    QCoro::Task<void> addGroup();
    void redraw();
    void finishWith(std::optional<Group> group);

    QListWidget *m_list;
    QList<Group> m_groups;
    int _selectedTileIndex = 0;
};

// "関連ファイル一覧": the documents of one group, trashed ones included.
class GroupFileListView : public FullPage
{
    Q_OBJECT
public:
    GroupFileListView(qint64 groupId, QWidget *parent = nullptr);
    QListWidget *list() const { return m_list; }

private:
    QCoro::Task<void> _getGroupFileData();

    qint64 m_groupId;
    QListWidget *m_list;
};

} // namespace hozonix
