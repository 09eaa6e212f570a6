/*
 * Shows the files a document has held beside a list of its changes, with a viewer for the selected
 * file. The constructor builds the page and starts load, which reads both lists in one task, fills
 * them and selects the first file. A row number in m_list is also the index into m_files, and
 * select, entryFor and download all depend on that match. Clicking a row shows its file, while the
 * button inside a row copies that file out without changing the selection.
 */
#include "file_history_view.h"

#include "application/services/file_data/file_data_service.h"
#include "application/services/history/document_history_service.h"
#include "application/services/history/history_entry_text.h"
#include "presentation/documents/document_frame.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/file_download.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/icon_mark.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"
#include "utilities/utility_file_access.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The object name has to equal the name in the selector: it limits the border to this widget and
// keeps it off the children. The text in more is appended after arg has run, so percent signs in
// it are not taken as placeholders.
QWidget *framed(QWidget *content, const QString &name, const QString &more = {})
{
    content->setObjectName(name);
    scaled::setStyleSheet(content, u"#%1 { border: 2px solid %2; border-radius: 4px; background: white; }"_s.arg(
                                       name, palette::primary.name())
                              + more);
    return content;
}

QString originalName(const PhysicalFile &file)
{
    return file.originalFilename ? file.originalFilename->getBasename() : QString();
}

} // namespace

FileHistoryView::FileHistoryView(qint64 electricFileId, QWidget *parent)
    : FullPage(parent)
    , m_electricFileId(electricFileId)
    , m_viewer(new DocumentFrame)
    , m_list(new QListWidget)
    , m_changes(new QListWidget)
{
    setObjectName(u"fileHistoryView"_s);
    framed(m_list, u"historyList"_s);
    scaled::setFixedWidth(m_list, 400);
    // The size hints are fixed pixel sizes computed from the design scale, so sizeEntries is bound
    // to it. load calls it again, because the list is still empty here.
    DesignScale::instance().bind(m_list, [this] { sizeEntries(); });
    // Qt's own selection is off; select marks the chosen row by giving its entry widget a
    // background.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        UserAction::run(this, u"FileHistoryView.select"_s, [&] { select(m_list->row(item)); });
    });

    framed(m_changes, u"changeList"_s,
           u" #changeList::item { padding: 6px 4px; border-bottom: 1px solid #e0e0e0; }"_s);
    scaled::setFixedWidth(m_changes, 400);
    m_changes->setSelectionMode(QAbstractItemView::NoSelection);
    m_changes->setWordWrap(true);
    m_changes->setTextElideMode(Qt::ElideNone);
    auto *changesHeading = new QLabel(u"訂正・削除履歴"_s, this);
    changesHeading->setObjectName(u"changesHeading"_s);
    scaled::setStyleSheet(changesHeading, u"font-size: 15px; font-weight: bold; color: %1;"_s.arg(palette::primary.name()));
    auto *lists = new QVBoxLayout;
    lists->addWidget(m_list, 1);
    lists->addWidget(changesHeading);
    lists->addWidget(m_changes, 1);

    auto *body = new QHBoxLayout;
    scaled::setContentsMargins(body, 16, 16, 16, 16);
    scaled::setSpacing(body, 12);
    body->addWidget(m_viewer, 1);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    body->addWidget(divider);
    body->addLayout(lists);

    arrangeClosablePage(u"差替履歴"_s, body);
    UserAction::startUnlocked(this, u"FileHistoryView.load"_s, [this] { return load(); });
}

QCoro::Task<void> FileHistoryView::load()
{
    QPointer<FileHistoryView> self(this);
    try {
        const qint64 id = m_electricFileId;
        // Both reads share one task, so the two lists arrive together. If either read throws,
        // nothing has been added yet and both lists stay empty.
        auto reading = DataRunner::run([id] {
            return std::pair(FileDataService().getPhysicalFileByElectricFileId(id), DocumentHistoryService().entriesOf(id));
        });
        auto [files, changes] = co_await std::move(reading);
        if (!self)
            co_return;
        m_files = std::move(files);
        for (const DocumentHistory &change : std::as_const(changes))
            m_changes->addItem(historyEntryText(change));
        m_dataRoot = UtilityFileAccess::localPath();
        // An item created with the list as parent appends itself, so file i lands in row i. The
        // item has to be in the list before a widget can be set on it.
        for (int i = 0; i < m_files.size(); ++i)
            m_list->setItemWidget(new QListWidgetItem(m_list), entryFor(i));
        sizeEntries();
        // A document without files keeps m_selectedIndex at -1 and the viewer is given nothing to
        // show.
        if (!m_files.isEmpty())
            select(0);
    } catch (const std::exception &error) {
        // A failed read is rethrown by co_await and ends up here. The page may have been closed
        // meanwhile, and then no message is shown.
        if (self)
            Dialogs::alertDialog(errorText(error), self, u"エラー"_s);
    }
}

// A list item does not take its size from the widget set on it, so each row needs an explicit
// hint.
void FileHistoryView::sizeEntries()
{
    const QSize entrySize = DesignScale::instance().size(380, 64);
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setSizeHint(entrySize);
}

QWidget *FileHistoryView::entryFor(int index)
{
    const PhysicalFile &file = m_files[index];
    auto *entry = new QWidget;
    entry->setObjectName(u"historyEntry"_s);
    // Lets the entry paint the style sheet background by which select marks it.
    entry->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(entry);
    scaled::setContentsMargins(row, 10, 4, 6, 4);
    auto *icon = new IconMark(IconShape::document, palette::primary, 28, entry);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *title = new QLabel(originalName(file), entry);
    title->setObjectName(u"entryTitle"_s);
    scaled::setStyleSheet(title, u"font-size: 14px;"_s);
    auto *subtitle = new QLabel(u"登録日："_s % (file.createdAt ? file.createdAt->getString() : QString()), entry);
    subtitle->setObjectName(u"entrySubtitle"_s);
    scaled::setStyleSheet(subtitle, u"font-size: 12px; color: #616161;"_s);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    auto *downloadButton = new QToolButton(entry);
    downloadButton->setObjectName(u"downloadButton"_s);
    downloadButton->setIcon(paintedIcon(IconShape::download, palette::primary));
    scaled::setIconSize(downloadButton, 24);
    downloadButton->setAutoRaise(true);
    downloadButton->setToolTip(u"ダウンロード"_s);
    // The button keeps the index and not the file, so it is right only while m_files keeps the
    // order it had when the row was made.
    connect(downloadButton, &QToolButton::clicked, this, [this, index] {
        UserAction::start(this, u"FileHistoryView.download"_s, [this, index] { return download(index); });
    });
    row->addWidget(icon);
    row->addLayout(texts, 1);
    row->addWidget(downloadButton);
    return entry;
}

void FileHistoryView::select(int index)
{
    // Ignores a row outside the list: with three files 0 to 2 are accepted, while -1, which
    // QListWidget::row gives for an unknown item, and 3 are not.
    if (index < 0 || index >= m_files.size())
        return;
    m_selectedIndex = index;
    for (int i = 0; i < m_list->count(); ++i) {
        QWidget *entry = m_list->itemWidget(m_list->item(i));
        // Every other row gets an empty style sheet, which removes the mark from the row selected
        // before.
        entry->setStyleSheet(i == index ? u"#historyEntry { background: %1; }"_s.arg(palette::primaryLight.name())
                                        : QString());
    }
    const PhysicalFile &file = m_files[index];
    const QString path = UtilityFileAccess::resolve(file.saveFilename ? file.saveFilename->value() : QString());
    m_viewer->showFile(file.fileTypeId ? file.fileTypeId->value() : 0, path);
}

// The copy failing is reported: the user must know the file did not arrive.
QCoro::Task<void> FileHistoryView::download(int index)
{
    if (index < 0 || index >= m_files.size())
        co_return;
    // A copy, kept in the coroutine's own frame, so the download does not hold a reference into
    // m_files while it waits.
    const PhysicalFile file = m_files[index];
    const QString source = UtilityFileAccess::resolve(file.saveFilename ? file.saveFilename->value() : QString());
    // The source is found through the saved filename, but the copy is offered under the original
    // name the user knows.
    auto downloading = fileDownload(originalName(file), source, this);
    co_await std::move(downloading);
}

} // namespace hozonix
