/*
 * Shows the groups as a tree with their documents and turns drags and button presses into changes
 * of the data. GroupTree reads a drop as two tree positions, dropMove makes one move of them, and
 * the page applies it to _contents. The button actions end in changeAndReload, which runs a change
 * and reads the groups again on the data thread. _makeContents draws the tree from _contents
 * alone, so a handler changes that list first and redraws after. Coroutines that touch the page
 * after a wait hold a QPointer, because the page can be destroyed meanwhile.
 */
#include "group_management_view.h"

#include "application/services/file_data/file_data_service.h"
#include "group_dialogs.h"
#include "group_document_lines.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/icon_mark.h"
#include "presentation/widgets/action_button.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {
// Which group or document a line of the tree shows, kept across a rebuild.
constexpr int lineKeyRole = Qt::UserRole;
} // namespace

GroupTree::GroupTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(u"groupTree"_s);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    DesignScale::instance().bind(this, [this] { setIndentation(DesignScale::instance().width(24)); });
    setSelectionMode(QAbstractItemView::SingleSelection);
    // InternalMove limits drops to entries of this same tree; dropEvent then replaces Qt's own
    // handling of them.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    scaled::setStyleSheet(this, u"QTreeWidget { border: 2px solid %1; border-radius: 4px; }"_s.arg(palette::primary.name()));
}

// Counts the target as a gap between entries first, then subtracts one if taking the dragged entry
// out shifts that gap up. The result is the index the entry has after the move, which is what
// QList::move and an insert after takeAt expect.
std::optional<DropMove> dropMove(TreePosition dragged, TreePosition target, bool below)
{
    // A default TreePosition has list -1, which stands for a drop on empty space or a drag with no
    // current line. Neither gives a move.
    if (dragged.list < 0 || target.list < 0)
        return std::nullopt;
    // A whole list is dragged. Only a drop below a head asks for the gap after that list; a drop
    // on a document counts as its list's own position. Dragging list 0 below the head of list 2
    // gives 3, then 2 once list 0 has left.
    if (dragged.item < 0) {
        int newList = target.list + (below && target.item < 0 ? 1 : 0);
        if (newList > dragged.list)
            --newList;
        // List 0 dropped above list 1 gives 1, then 0, so nothing would change and no move is
        // reported.
        if (newList == dragged.list)
            return std::nullopt;
        return DropMove {true, -1, dragged.list, -1, newList};
    }
    // On a list's head the document goes to the top of that list.
    int newItem = target.item < 0 ? 0 : target.item + (below ? 1 : 0);
    // The shift matters only within one list. Document 1 dropped below document 3 of its own list
    // gives 4, then 3; dropped at the same place in another list it stays 4.
    if (target.list == dragged.list && newItem > dragged.item)
        --newItem;
    return DropMove {false, dragged.item, dragged.list, newItem, target.list};
}

// Does not call the base class, which would rearrange the items itself. The page gets a signal
// instead and rebuilds the tree from its own data.
void GroupTree::dropEvent(QDropEvent *event)
{
    // A top-level item is a group's head and gets item -1; any other item is placed by its
    // parent's index and its own index below it.
    const auto positionOf = [this](QTreeWidgetItem *item) {
        if (!item)
            return TreePosition {};
        if (!item->parent())
            return TreePosition {indexOfTopLevelItem(item), -1};
        return TreePosition {indexOfTopLevelItem(item->parent()), item->parent()->indexOfChild(item)};
    };
    // With single selection the dragged line is the current one, so currentItem gives the source
    // of the move.
    const std::optional<DropMove> move = dropMove(positionOf(currentItem()), positionOf(itemAt(event->position().toPoint())),
                                                  dropIndicatorPosition() == QAbstractItemView::BelowItem);
    // IgnoreAction tells the view that started the drag that nothing was moved. With MoveAction it
    // would remove the dragged row once the drag ends, on top of the page's rebuild.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!move)
        return;
    if (move->wholeList)
        Q_EMIT listMoved(move->oldList, move->newList);
    else
        Q_EMIT itemMoved(move->oldItem, move->oldList, move->newItem, move->newList);
}

GroupManagementView::GroupManagementView(QWidget *parent)
    : FullPage(parent)
    , m_tree(new GroupTree(this))
{
    setObjectName(u"groupManagementView"_s);
    connect(m_tree, &GroupTree::listMoved, this, [this](int oldList, int newList) {
        UserAction::run(this, u"GroupManagementView._onListReorder"_s, [&] { _onListReorder(oldList, newList); });
    });
    connect(m_tree, &GroupTree::itemMoved, this,
            [this](int oldItem, int oldList, int newItem, int newList) {
                UserAction::start(this, u"GroupManagementView._onItemReorder"_s, [=, this] {
                    return _onItemReorder(oldItem, oldList, newItem, newList);
                });
            });

    auto *buttons = new QHBoxLayout;
    scaled::setContentsMargins(buttons, 0, 15, 20, 15);
    buttons->addStretch();
    buttons->addWidget(new ActionButton(
        u"グループ追加"_s, UserAction::starter(this, u"GroupManagementView.addGroup"_s, [this] { return addGroup(); }),
        200, 50, this));
    auto *close = new ActionButton(u"閉じる"_s, [this] { closePage(); }, 200, 50, this);
    setEscapeButton(close);
    buttons->addWidget(close);
    auto *body = new QVBoxLayout;
    scaled::setContentsMargins(body, 20, 20, 20, 10);
    body->addWidget(m_tree);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(body, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    // The lines of the tree are sized when they are made, so a new scale makes them anew.
    DesignScale::instance().bind(this, [this] { _makeContents(); });
    // The zero timer puts the first load off until control is back in the event loop, when the
    // page is fully constructed.
    QTimer::singleShot(0, this, [this] {
        UserAction::start(this, u"GroupManagementView._initData"_s, [this] { return _initData(); });
    });
}

QCoro::Task<void> GroupManagementView::_initData()
{
    // An empty function means there is nothing to change, so this only reads.
    auto loading = changeAndReload({});
    co_await std::move(loading);
}

// Builds every line anew from _contents, m_loading and m_loadError. Clearing the tree also drops
// the row widgets, so no pointer to a line or its buttons may be kept across a call.
void GroupManagementView::_makeContents()
{
    // A rebuild keeps the user's place: the scroll position and the chosen line.
    const int scrolled = m_tree->verticalScrollBar()->value();
    const QString chosen = m_tree->currentItem() ? m_tree->currentItem()->data(0, lineKeyRole).toString() : QString();
    m_tree->clear();
    // m_loading is true only until the first load ends. Later reloads leave the present lists on
    // screen until the new ones arrive.
    if (m_loading) {
        auto *placeholder = new QTreeWidgetItem(m_tree);
        new QTreeWidgetItem(placeholder);
        placeholder->setExpanded(true);
        return;
    }
    // An empty list has two meanings, no groups or a failed load; m_loadError tells them apart.
    // The line is enabled but cannot be chosen or dragged.
    if (_contents.isEmpty()) {
        auto *none = new QTreeWidgetItem(
            m_tree, {m_loadError.isEmpty() ? u"登録されているグループデータがありません。"_s : m_loadError});
        none->setFlags(Qt::ItemIsEnabled);
        return;
    }
    for (const GroupManagement &management : std::as_const(_contents)) {
        auto *list = new QTreeWidgetItem(m_tree);
        // The prefix keeps group 5 and document 5 apart, as both kinds of line share one role. The
        // outer QString turns the string builder's result into a value that setData can store.
        list->setData(0, lineKeyRole, QString(u"group:"_s % QString::number(management.group.id->value())));
        list->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        list->setSizeHint(0, QSize(0, DesignScale::instance().height(56)));
        // The tree takes ownership of the widget, which is why groupHead and documentRow make
        // theirs without a parent.
        m_tree->setItemWidget(list, 0, groupHead(management));
        // This line has no key and cannot be dragged, but it still counts as item 0 when a drop
        // lands beside it. A drop below it asks for position 1 in an empty list, which
        // _onItemReorder brings back to 0.
        if (management.files.isEmpty()) {
            auto *empty = new QTreeWidgetItem(list, {u"ファイルはありません。"_s});
            empty->setFlags(Qt::ItemIsEnabled);
        }
        for (const GroupFile &file : management.files) {
            auto *item = new QTreeWidgetItem(list);
            item->setData(0, lineKeyRole, QString(u"document:"_s % QString::number(file.electricFile.id->value())));
            // Without ItemIsDropEnabled a document takes drops only above or below itself, never
            // on it, so each drop names a gap between documents.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            item->setSizeHint(0, QSize(0, DesignScale::instance().height(52)));
            m_tree->setItemWidget(item, 0, documentRow(file));
        }
        list->setExpanded(true);
    }
    if (!chosen.isEmpty()) {
        // The old items are gone, so the chosen line is found again by its key. If its group or
        // document is no longer there, no line is chosen.
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            if ((*it)->data(0, lineKeyRole).toString() == chosen) {
                m_tree->setCurrentItem(*it);
                break;
            }
        }
    }
    // The layout is forced now because the scroll bar's range still belongs to the cleared tree
    // and would cut the old value short. The value is set last, since choosing a line can scroll
    // the tree as well.
    m_tree->doItemsLayout();
    m_tree->verticalScrollBar()->setValue(scrolled);
}

QWidget *GroupManagementView::groupHead(const GroupManagement &management)
{
    const qint64 id = management.group.id->value();
    const QString name = management.group.name ? management.group.name->value() : QString();
    auto *head = new QWidget;
    auto *row = new QHBoxLayout(head);
    scaled::setContentsMargins(row, 4, 2, 4, 2);
    // The hidden label carries the group's id in the row, as in "group_id:5", without showing it.
    auto *key = new QLabel(u"group_id:"_s % QString::number(id), head);
    key->setObjectName(u"groupKey"_s);
    key->hide();
    auto *title = new QLabel(name, head);
    title->setObjectName(u"groupTitle"_s);
    scaled::setStyleSheet(title, u"font-weight: bold; font-size: 15px;"_s);
    row->addWidget(key);
    row->addWidget(title, 1);
    // The buttons capture id and name by value, because the management reference is valid only
    // while the row is being built.
    const auto action = [this](const char *name, UserAction::Body body) {
        return UserAction::starter(this, u"GroupManagementView."_s % QLatin1StringView(name), std::move(body));
    };
    row->addWidget(new ActionButton(u"ファイル追加"_s, action("addFile", [this, id, name] { return addFile(id, name); }),
                                120, 40, head));
    row->addWidget(new ActionButton(u"編　集"_s, action("editGroup", [this, id, name] { return editGroup(id, name); }), 90,
                                40, head));
    row->addWidget(new ActionButton(u"削　除"_s, action("deleteGroup", [this, id] { return deleteGroup(id); }), 90, 40, head));
    return head;
}

QWidget *GroupManagementView::documentRow(const GroupFile &file)
{
    const DocumentLines lines = documentLines(file, false);
    // An unset trash mark counts as not in the trash. Such a document stays in its group's list
    // and differs only by its icon.
    const bool trashed = file.electricFile.isTrash && file.electricFile.isTrash->value() == 1;
    const qint64 id = file.electricFile.id->value();
    auto *rowWidget = new QWidget;
    auto *row = new QHBoxLayout(rowWidget);
    scaled::setContentsMargins(row, 4, 2, 4, 2);
    auto *mark = new IconMark(trashed ? IconShape::trash : IconShape::document, palette::primary, 24, rowWidget);
    auto *text = new QLabel(lines.first % u'\n' % lines.second, rowWidget);
    text->setObjectName(u"documentLines"_s);
    row->addWidget(mark);
    row->addWidget(text, 1);
    row->addWidget(new ActionButton(
        u"解　除"_s, UserAction::starter(this, u"GroupManagementView.release"_s, [this, id] { return release(id); }), 90,
        40, rowWidget));
    return rowWidget;
}

// Changes the order in _contents only and stores nothing, so the next successful reload brings
// back the order the service gives. With groups A, B, C a move from 0 to 2 gives B, C, A.
void GroupManagementView::_onListReorder(int oldListIndex, int newListIndex)
{
    if (oldListIndex < 0 || oldListIndex >= _contents.size() || newListIndex < 0 || newListIndex >= _contents.size())
        return;
    _contents.move(oldListIndex, newListIndex);
    _makeContents();
}

// Stores the new group first and moves the document on the page afterwards. If the wait ends in an
// exception, the lists stay as they were.
QCoro::Task<void> GroupManagementView::_onItemReorder(int oldItemIndex, int oldListIndex, int newItemIndex,
                                                      int newListIndex)
{
    if (oldListIndex < 0 || oldListIndex >= _contents.size() || newListIndex < 0 || newListIndex >= _contents.size()
        || oldItemIndex < 0 || oldItemIndex >= _contents[oldListIndex].files.size())
        co_return;
    QPointer<GroupManagementView> self(this);
    const qint64 oldGroup = _contents[oldListIndex].group.id->value();
    const qint64 newGroup = _contents[newListIndex].group.id->value();
    const qint64 electricFileId = _contents[oldListIndex].files[oldItemIndex].electricFile.id->value();
    // A move within one group changes only the order on the page, so the service is not called.
    if (oldGroup != newGroup) {
        auto moving = DataRunner::run(
            [electricFileId, newGroup] { FileDataService().updateElectricFileGroupId(electricFileId, newGroup); });
        co_await std::move(moving);
    }
    if (!self)
        co_return;
    const GroupFile moved = _contents[oldListIndex].files.takeAt(oldItemIndex);
    QList<GroupFile> &target = _contents[newListIndex].files;
    // The size is taken after takeAt, so a move within one list is measured without the document
    // itself. The clamp allows the size as an index, which appends.
    target.insert(std::clamp<qsizetype>(newItemIndex, 0, target.size()), moved);
    _makeContents();
}

// Every reload of the page passes through here. Exceptions are caught on the data thread and come
// back as text in Trip, so a failed change and a failed read can both be reported from one trip.
QCoro::Task<void> GroupManagementView::changeAndReload(std::function<void()> change)
{
    QPointer<GroupManagementView> self(this);
    struct Trip
    {
        QString changeError;
        std::optional<QList<GroupManagement>> loaded;
        QString loadError;
    };
    // The change is moved into the task, which keeps it alive until the data thread runs it. It
    // must not touch the page or its widgets; the callers capture only ids.
    auto running = DataRunner::run([change = std::move(change)] {
        Trip trip;
        if (change) {
            try {
                change();
            } catch (const std::exception &error) {
                trip.changeError = errorText(error);
            }
        }
        // Read after a failed change too: the page shows the data as they are.
        try {
            trip.loaded = FileDataService().getGroupManagement();
        } catch (const std::exception &error) {
            trip.loadError = errorText(error);
        }
        return trip;
    });
    Trip trip = co_await std::move(running);
    // An empty text means that step went well. The change's error comes first, then the read's.
    for (const QString &error : {trip.changeError, trip.loadError}) {
        if (!error.isEmpty())
            Dialogs::alertDialog(error, self, u"エラー"_s);
    }
    if (!self)
        co_return;
    if (trip.loaded) {
        m_loaded = std::move(*trip.loaded);
        _contents = m_loaded;
        m_loadError.clear();
    } else {
        // The list shown before stays; with none, the page says why it is empty.
        m_loadError = trip.loadError;
    }
    // Cleared after a failed read too, so that the placeholder gives way to the error text.
    m_loading = false;
    _makeContents();
}

QCoro::Task<void> GroupManagementView::addGroup()
{
    QPointer<GroupManagementView> self(this);
    auto asking = GroupRegistDialog::regist(this);
    // The comparison with true stops on both false and no answer. The dialog has already stored
    // the group, so only a read is left to do.
    if (co_await std::move(asking) != true || !self)
        co_return;
    auto loading = changeAndReload({});
    co_await std::move(loading);
}

QCoro::Task<void> GroupManagementView::addFile(qint64 groupId, QString groupName)
{
    QPointer<GroupManagementView> self(this);
    auto choosing = GroupFileSelectDialog::show(this, groupName);
    const std::optional<qint64> chosen = co_await std::move(choosing);
    if (!self || !chosen)
        co_return;
    // The id is copied out so that the task on the data thread depends on nothing in this
    // coroutine.
    const qint64 electricFileId = *chosen;
    auto changing = changeAndReload(
        [electricFileId, groupId] { FileDataService().updateElectricFileGroupId(electricFileId, groupId); });
    co_await std::move(changing);
}

// The name is taken by value, because a reference could dangle once the coroutine is suspended and
// the row that passed it is rebuilt.
QCoro::Task<void> GroupManagementView::editGroup(qint64 groupId, QString name)
{
    QPointer<GroupManagementView> self(this);
    auto asking = GroupEditDialog::regist(this, groupId, name);
    if (co_await std::move(asking) == true && self) {
        auto loading = _initData();
        co_await std::move(loading);
    }
}

QCoro::Task<void> GroupManagementView::deleteGroup(qint64 groupId)
{
    QPointer<GroupManagementView> self(this);
    auto asking = Dialogs::yesNoDialog(u"グループを削除してもよろしいですか？"_s, this, u"グループ削除"_s);
    if (co_await std::move(asking) != true || !self)
        co_return;
    auto changing = changeAndReload([groupId] { FileDataService().deleteGroupId(groupId); });
    co_await std::move(changing);
}

// Group id 0 stands for no group. The document is taken out at once, without a question, and the
// reload removes its line.
QCoro::Task<void> GroupManagementView::release(qint64 electricFileId)
{
    auto changing = changeAndReload(
        [electricFileId] { FileDataService().updateElectricFileGroupId(electricFileId, 0); });
    co_await std::move(changing);
}

} // namespace hozonix
