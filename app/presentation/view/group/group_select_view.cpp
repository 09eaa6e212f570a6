/*
 * Provides two full pages around a framed list: one to choose a group, one to show a group's
 * documents. Both are laid out by buildPage and start reading on the data thread from their
 * constructors, filling the list when the result arrives. GroupSelectView::choose opens the first
 * page and waits; finishWith hands over the answer through the chosen signal and closes the page.
 */
#include "group_select_view.h"

#include "application/services/file_data/file_data_service.h"
#include "group_dialogs.h"
#include "group_document_lines.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"
#include "presentation/widgets/painted_icon.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// Returns the list without a parent; it becomes the page's child when buildPage puts it into the
// page's layout.
QListWidget *framedList()
{
    auto *list = new QListWidget;
    list->setObjectName(u"groupList"_s);
    scaled::setIconSize(list, 24);
    scaled::setStyleSheet(list, u"QListWidget { border: 2px solid %1; border-radius: 4px; font-size: 15px; }"
                        " QListWidget::item { padding: 12px; border-bottom: 1px solid #e0e0e0; }"
                        " QListWidget::item:selected { background: %2; color: %3; }"_s
                            .arg(palette::primary.name(), palette::primaryLight.name(), palette::primaryDark.name()));
    return list;
}

// The stretch comes first, so the buttons stand at the right in the order given. The list alone
// takes the spare height.
void buildPage(FullPage *page, PageTitleBar *title, QListWidget *list, const QList<QWidget *> &buttons)
{
    auto *row = new QHBoxLayout;
    scaled::setContentsMargins(row, 0, 15, 20, 15);
    row->addStretch();
    for (QWidget *button : buttons)
        row->addWidget(button);
    auto *body = new QVBoxLayout;
    scaled::setContentsMargins(body, 20, 16, 20, 10);
    body->addWidget(list);
    auto *line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addLayout(body, 1);
    layout->addWidget(line);
    layout->addLayout(row);
}

} // namespace

QCoro::Task<std::optional<Group>> GroupSelectView::choose(QWidget *context)
{
    // The result is shared between this coroutine and the slot, so it does not depend on the page
    // still existing when it is read. It stays empty if the page closes without emitting chosen.
    auto result = std::make_shared<std::optional<Group>>();
    auto *page = new GroupSelectView;
    connect(page, &GroupSelectView::chosen, page, [result](const std::optional<Group> &group) { *result = group; });
    auto opened = FullPage::open(context, page);
    co_await std::move(opened);
    co_return *result;
}

GroupSelectView::GroupSelectView(QWidget *parent)
    : FullPage(parent)
    , m_list(framedList())
{
    setObjectName(u"groupSelectView"_s);
    // Row -1 means that no row is current, as in an empty list; the last real choice is kept then.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            _selectedTileIndex = row;
    });
    buildPage(this, new PageTitleBar(u"グループ一覧"_s, this, [this] { finishWith(std::nullopt); }), m_list,
              {new ActionButton(u"グループ追加"_s,
                            UserAction::starter(this, u"GroupSelectView.addGroup"_s, [this] { return addGroup(); }), 200,
                            50, this),
               new ActionButton(u"選　択"_s, [this] {
                   // Before the groups have arrived, or when there are none, the index is outside
                   // the list and the button does nothing.
                   if (_selectedTileIndex >= 0 && _selectedTileIndex < m_groups.size())
                       finishWith(m_groups[_selectedTileIndex]);
               }, 200, 50, this),
               setEscapeButton(new ActionButton(u"キャンセル"_s, [this] { finishWith(std::nullopt); }, 200, 50, this))});
    redraw();
    UserAction::startUnlocked(this, u"GroupSelectView.loadGroups"_s, [this] { return loadGroups(); });
}

// Used for the first load and again after a group has been added. m_groups and the list are
// replaced together, because a row number is used as an index into m_groups.
QCoro::Task<void> GroupSelectView::loadGroups()
{
    QPointer<GroupSelectView> self(this);
    auto reading = DataRunner::run([] { return FileDataService().getGroups(); });
    QList<Group> groups = co_await std::move(reading);
    if (!self)
        co_return;
    m_groups = std::move(groups);
    redraw();
}

QCoro::Task<void> GroupSelectView::addGroup()
{
    QPointer<GroupSelectView> self(this);
    auto asking = GroupRegistDialog::regist(this);
    const std::optional<bool> stored = co_await std::move(asking);
    // Nothing is read again if the dialog was cancelled or left without an answer.
    if (self && stored == true) {
        auto loading = loadGroups();
        co_await std::move(loading);
    }
}

void GroupSelectView::redraw()
{
    // Signals are held back while the list is refilled, so that row changes made here are not
    // taken for the user's choice.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    // A group without a name still gets an empty row, since skipping it would shift the rows
    // against m_groups.
    for (const Group &group : std::as_const(m_groups))
        m_list->addItem(group.name ? group.name->value() : QString());
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(_selectedTileIndex, m_list->count() - 1));
}

void GroupSelectView::finishWith(std::optional<Group> group)
{
    // The answer must go out before the page closes, because choose reads the result as soon as
    // its wait on the page is over.
    Q_EMIT chosen(std::move(group));
    closePage();
}

GroupFileListView::GroupFileListView(qint64 groupId, QWidget *parent)
    : FullPage(parent)
    , m_groupId(groupId)
    , m_list(framedList())
{
    setObjectName(u"groupFileListView"_s);
    // Replaces the object name framedList gave, so the two lists can be told apart.
    m_list->setObjectName(u"groupFileList"_s);
    buildPage(this, new PageTitleBar(u"関連ファイル一覧"_s, this), m_list,
              {setEscapeButton(new ActionButton(u"閉じる"_s, [this] { closePage(); }, 200, 50, this))});
    UserAction::startUnlocked(this, u"GroupFileListView._getGroupFileData"_s, [this] { return _getGroupFileData(); });
}

// Shows a waiting line during the read, then replaces it with the documents or with the error
// text. The failure appears in the list itself, not in a dialog.
QCoro::Task<void> GroupFileListView::_getGroupFileData()
{
    // 0 means the document is in no group, so the list stays empty and no read is made.
    if (m_groupId == 0)
        co_return;
    QPointer<GroupFileListView> self(this);
    m_list->addItem(u"読み込み中…"_s);
    try {
        // The id is copied so that the task on the data thread does not reach into the page.
        const qint64 id = m_groupId;
        auto reading = DataRunner::run([id] { return FileDataService().getFileListWithGroup(id); });
        const QList<GroupFile> files = co_await std::move(reading);
        if (!self)
            co_return;
        m_list->clear();
        for (const GroupFile &file : files) {
            const DocumentLines lines = documentLines(file, true);
            const bool trashed = file.electricFile.isTrash && file.electricFile.isTrash->value() == 1;
            // Giving the list as parent also appends the item to it.
            auto *item = new QListWidgetItem(lines.first % u'\n' % lines.second, m_list);
            item->setIcon(paintedIcon(trashed ? IconShape::trash : IconShape::document, palette::primary));
            item->setData(Qt::UserRole, file.electricFile.id->value());
        }
    } catch (const std::exception &error) {
        // The exception can arrive after the page is gone, so self is checked here as well.
        if (self) {
            m_list->clear();
            m_list->addItem(errorText(error));
        }
    }
}

} // namespace hozonix
