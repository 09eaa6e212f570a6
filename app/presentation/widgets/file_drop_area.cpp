/*
 * Gathers local paths from a drop or from either of two dialogs and reports them through one
 * signal, filesDropped, which is not sent for an empty choice. The dialogs run as coroutines
 * started by the buttons, while drops arrive as Qt events that also switch the hover colour. File
 * types are not checked here: the dialog offers an all-files filter and drops are passed on as
 * they come, so receivers must expect other types, and folders too.
 */
#include "file_drop_area.h"

#include "icon_mark.h"
#include "action_button.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/file_dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

FileDropArea::FileDropArea(QWidget *parent)
    : QWidget(parent)
    , m_icon(new IconMark(IconShape::upload, palette::primary, 150, this))
    , m_text(new QLabel(u"登録するファイルをドラッグアンドドロップしてください\n(登録ができるファイルはPDF、JPG、PNGです)\n保存したメール（EML）は添付ファイルを登録します\n電子インボイス（XML）はそのデータで登録します"_s, this))
{
    setObjectName(u"fileDropArea"_s);
    setAcceptDrops(true);
    m_text->setObjectName(u"dropText"_s);
    m_text->setAlignment(Qt::AlignCenter);
    scaled::setStyleSheet(m_text, u"font-size: 16px;"_s);
    // The starter wraps the coroutine as the plain callback that ActionButton takes.
    auto *files = new ActionButton(u"ファイルを選択"_s,
                               UserAction::starter(this, u"FileDropArea.chooseFiles"_s, [this] { return chooseFiles(); }),
                               170, 44, this);
    files->setObjectName(u"chooseFilesButton"_s);
    auto *folder = new ActionButton(u"フォルダを選択"_s,
                                UserAction::starter(this, u"FileDropArea.chooseFolder"_s, [this] { return chooseFolder(); }),
                                170, 44, this);
    folder->setObjectName(u"chooseFolderButton"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(files);
    buttons->addWidget(folder);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_text);
    scaled::addSpacing(layout, 12);
    layout->addLayout(buttons);
    layout->addStretch();
    // Gives the icon and the text their resting colour by the same path that later drags use.
    setHovered(false);
}

QCoro::Task<void> FileDropArea::chooseFiles()
{
    // The area can be destroyed while the dialog is open; the guarded pointer tells whether it may
    // still emit.
    QPointer<FileDropArea> self(this);
    auto choosing = FileDialogs::instance().openFileNames(
        window(), {u"PDF、JPG、PNG、メール、電子インボイス (*.pdf *.jpg *.jpeg *.png *.eml *.xml *.PDF *.JPG *.JPEG *.PNG *.EML *.XML)"_s, u"すべてのファイル (*)"_s});
    const QStringList chosen = co_await std::move(choosing);
    if (self && !chosen.isEmpty())
        Q_EMIT filesDropped(chosen);
}

QCoro::Task<void> FileDropArea::chooseFolder()
{
    QPointer<FileDropArea> self(this);
    auto choosing = FileDialogs::instance().existingFolder(window());
    const std::optional<QString> chosen = co_await std::move(choosing);
    // A folder goes out as a list of one path, not expanded into its files.
    if (self && chosen)
        Q_EMIT filesDropped({*chosen});
}

void FileDropArea::setHovered(bool hovered)
{
    m_hovered = hovered;
    const QColor color = hovered ? palette::question : palette::primary;
    m_icon->setColor(color);
    QPalette textColors = m_text->palette();
    textColors.setColor(QPalette::WindowText, color);
    m_text->setPalette(textColors);
}

void FileDropArea::dragEnterEvent(QDragEnterEvent *event)
{
    // An enter event left unaccepted brings no leave or drop event, so the hover colour must not
    // be set for it.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setHovered(true);
}

void FileDropArea::dragLeaveEvent(QDragLeaveEvent *)
{
    setHovered(false);
}

void FileDropArea::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the colour is reset here as well.
    setHovered(false);
    const QStringList paths = droppedLocalFiles(*event->mimeData());
    event->acceptProposedAction();
    if (!paths.isEmpty())
        Q_EMIT filesDropped(paths);
}

// Keeps the order of the drop and skips URLs that are not local: two files and a web link give two
// paths, a web link alone an empty list.
QStringList droppedLocalFiles(const QMimeData &data)
{
    QStringList paths;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace hozonix
