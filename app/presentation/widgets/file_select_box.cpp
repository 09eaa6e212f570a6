/*
 * Pairs an editable path box with a button that fills it from a save or an open dialog, chosen by
 * the purpose fixed at construction. The box's text is the only record of the path, so typed and
 * picked paths are read alike, with no check that the file exists.
 */
#include "file_select_box.h"

#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/file_dialogs.h"
#include "presentation/ui_kit/user_action.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace hozonix {

FileSelectBox::FileSelectBox(Purpose purpose, QString suggestedName, QStringList filters, QWidget *parent)
    : QWidget(parent)
    , m_purpose(purpose)
    , m_suggestedName(std::move(suggestedName))
    , m_filters(std::move(filters))
    , m_path(new QLineEdit(this))
{
    m_path->setObjectName(u"pathBox"_s);
    scaled::setFixedWidth(m_path, 450);
    scaled::setMinimumHeight(m_path, 36);
    auto *choose = new QPushButton(u"選択"_s, this);
    choose->setObjectName(u"chooseButton"_s);
    scaled::setMinimumSize(choose, 90, 36);
    // The local button hides the method of the same name, hence the explicit this->choose().
    connect(choose, &QPushButton::clicked, this,
            UserAction::starter(this, u"FileSelectBox.choose"_s, [this] { return this->choose(); }));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_path);
    layout->addWidget(choose);
}

QString FileSelectBox::path() const
{
    return m_path->text();
}

QCoro::Task<void> FileSelectBox::choose()
{
    QPointer<FileSelectBox> self(this);
    // The suggested name is used for saving only, which is why the open box passes an empty one.
    auto dialog = m_purpose == Purpose::save
        ? FileDialogs::instance().saveFileName(window(), m_suggestedName, m_filters)
        : FileDialogs::instance().openFileName(window(), m_filters);
    const std::optional<QString> chosen = co_await std::move(dialog);
    // Checked after the wait, since the box may be gone by then; a cancelled dialog yields no
    // value.
    if (self && chosen)
        m_path->setText(*chosen);
}

BackupSaveBox::BackupSaveBox(QWidget *parent)
    : FileSelectBox(Purpose::save, u"hozonix.bak"_s, {u"bak (*.bak)"_s}, parent)
{
}

BackupOpenBox::BackupOpenBox(QWidget *parent)
    : FileSelectBox(Purpose::open, QString(), {u"backup (*.bak)"_s, u"すべてのファイル (*)"_s}, parent)
{
}

} // namespace hozonix
