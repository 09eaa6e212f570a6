/*
 * Lays out a page around one backup file and carries a press of its execute button through to the
 * outcome. onPress() takes the path from the box, awaits passwordFor(), then awaits transfer() and
 * tells the user how it went. A derived page supplies these two steps and may override
 * workEnded(), which runs on each exit once the transfer stage has been reached. Because the page
 * can be destroyed during a wait, the later steps use copies and guarded pointers instead of
 * members.
 */
#include "data_transfer_page.h"

#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/dialog_questions.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/file_select_box.h"
#include "presentation/widgets/page_header.h"
#include "utilities/logging.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

DataTransferPage::DataTransferPage(DataTransferTexts texts, FileSelectBox *pathBox, QWidget *parent)
    : QWidget(parent)
    , m_texts(std::move(texts))
    , m_pathBox(pathBox)
{
    auto *instruction = new QLabel(m_texts.instruction, this);
    instruction->setObjectName(u"instruction"_s);
    instruction->setAlignment(Qt::AlignCenter);
    instruction->setWordWrap(true);
    scaled::setStyleSheet(instruction, u"font-size: 25pt; color: %1;"_s.arg(palette::primary.name()));

    auto *execute = new QPushButton(m_texts.actionLabel, this);
    execute->setObjectName(u"executeButton"_s);
    scaled::setFixedSize(execute, 200, 50);
    scaled::setStyleSheet(execute, u"QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                           " font-size: 15px; } QPushButton:pressed { background: %2; }"_s
                               .arg(palette::primary.name(), palette::primaryDark.name()));
    connect(execute, &QPushButton::clicked, this,
            UserAction::starter(this, QLatin1StringView(m_texts.logName) % u".onPress"_s, [this] { return onPress(); }));

    // From here on the page owns the box and deletes it with its other children.
    m_pathBox->setParent(this);
    m_pathBox->setObjectName(u"pathSelectBox"_s);
    auto *layout = new QVBoxLayout(this);
    scaled::setContentsMargins(layout, 24, 8, 24, 24);
    layout->addWidget(new PageHeader(m_texts.icon, m_texts.heading, this));
    layout->addStretch(1);
    layout->addWidget(instruction);
    scaled::addSpacing(layout, 40);
    layout->addWidget(m_pathBox, 0, Qt::AlignHCenter);
    scaled::addSpacing(layout, 40);
    layout->addWidget(execute, 0, Qt::AlignHCenter);
    layout->addStretch(2);
}

void DataTransferPage::addOptions(QWidget *options)
{
    // The cast relies on the constructor having installed a QVBoxLayout; with another kind of
    // layout it would be undefined behaviour.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // The position is looked up, not fixed, so the options land directly under the path box and
    // above the spacing that follows it. A second call would place its widget above the first one.
    const int after = layout->indexOf(m_pathBox) + 1;
    options->setParent(this);
    layout->insertWidget(after, options, 0, Qt::AlignHCenter);
}

void DataTransferPage::addBelowAction(QWidget *part)
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // The button is found by the object name given in the constructor, so the two names must stay
    // the same for the part to land under it.
    const int after = layout->indexOf(findChild<QPushButton *>(u"executeButton"_s)) + 1;
    part->setParent(this);
    layout->insertWidget(after, part, 0, Qt::AlignHCenter);
}

QCoro::Task<std::optional<Secret>> DataTransferPage::passwordFor(QString)
{
    co_return Secret();
}

QCoro::Task<void> DataTransferPage::onPress()
{
    // An empty path makes the press do nothing at all; workEnded() is not called either, as its
    // guard is set up further down.
    const QString path = m_pathBox->path();
    if (path.isEmpty())
        co_return;
    QPointer<DataTransferPage> self(this);
    // Copied out of the texts because the guard writes its debug line even when the page has gone.
    const QString logName = QString::fromLatin1(m_texts.logName);

    auto asking = passwordFor(path);
    std::optional<Secret> password = co_await std::move(asking);
    if (!self || !password)
        co_return;

    // The page may be gone when the work ends (the window stays); the outcome is told on the window.
    const DataTransferTexts texts = m_texts;
    const QPointer<QWidget> dialogContext = window();
    // However it ends (a failure is shown by UserAction), the page takes input again.
    const auto ended = qScopeGuard([self, logName] {
        if (self)
            self->workEnded();
        qCDebug(lcUi).noquote() << logName % u".onPress end."_s;
    });
    // The page was checked after the last wait, so using it is still allowed here; once transfer()
    // is awaited, only locals are used.
    DialogQuestions questions(this);
    // The exchange puts an empty Secret in the local variable, so this frame holds no second
    // password while the transfer runs.
    auto running = transfer(questions, path, std::exchange(*password, Secret()));
    switch (co_await std::move(running)) {
    case TransferOutcome::done: {
        // The notice is awaited inside the guard's scope, so workEnded() follows only when the
        // notice has finished.
        auto notice = Dialogs::noticeDialog(texts.doneMessage, dialogContext, texts.dialogTitle);
        co_await std::move(notice);
        break;
    }
    case TransferOutcome::refused:
        Dialogs::alertDialog(texts.refusedMessage, dialogContext, texts.dialogTitle);
        break;
    // The user turned the question down and needs no message; workEnded() still follows.
    case TransferOutcome::declined:
        break;
    }
}

} // namespace hozonix
