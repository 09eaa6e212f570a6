/*
 * Adapts the shared transfer page to writing a backup. The constructor supplies texts, save box
 * and password box; the three overrides supply the password, run BackupCreation with it and empty
 * the box afterwards.
 */
#include "backup_area_view.h"

#include "backup_password_box.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/widgets/file_select_box.h"

using namespace Qt::StringLiterals;

namespace hozonix {

BackupAreaView::BackupAreaView(QWidget *parent)
    : DataTransferPage(
        {IconShape::backup, u" バックアップ"_s, u"バックアップを行います。　保存先を選んで実行してください。"_s,
         u"バックアップの実行"_s, u"バックアップ"_s, u"バックアップを実行してもよろしいですか？"_s,
         u"バックアップが完了しました。"_s,
         u"データベースは、現在実行中のソフトのバージョンよりも新しいためバックアップができません。　"
         "ソフトのバージョンを更新後にバックアップを実行してください。"_s,
         "BackupAreaView"},
        new BackupSaveBox, parent)
    , m_passwordBox(new BackupPasswordBox)
{
    setObjectName(u"backupAreaView"_s);
    addOptions(m_passwordBox);
}

// A password that cannot be used stops the backup before anything is written.
QCoro::Task<std::optional<Secret>> BackupAreaView::passwordFor(QString)
{
    std::variant<Secret, QString> password = m_passwordBox->password();
    // The box returns either the password or a text saying why it cannot be used; that text is
    // shown as it stands.
    if (auto *refusal = std::get_if<QString>(&password)) {
        Dialogs::alertDialog(*refusal, this, texts().dialogTitle);
        co_return std::nullopt;
    }
    co_return std::move(std::get<Secret>(password));
}

QCoro::Task<TransferOutcome> BackupAreaView::transfer(UserQuestions &questions, QString path, Secret password)
{
    // Lives in the coroutine frame, so it stays valid until the awaited run has ended.
    BackupCreation creation(questions);
    auto running = creation.run(path, std::move(password), question());
    co_return co_await std::move(running);
}

void BackupAreaView::workEnded()
{
    // Leaves no typed password in the box for the next backup.
    m_passwordBox->clear();
}

} // namespace hozonix
