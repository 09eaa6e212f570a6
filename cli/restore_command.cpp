/*
 * Parses the restore command line, claims the program's single-instance name and then either
 * undoes the last restore or replaces the store from a backup file. Argument checks come first, so
 * a wrong command line fails before the store is touched. The name has to be held before the
 * connection registry is made writable and the recovery runs, and both come before either use
 * case. One answers object, built from --yes, serves both use cases. Outcomes become a message and
 * an exit code, while a backup that fails its check arrives as an exception carrying its findings.
 */
#include "restore_command.h"

#include "cli_answers.h"
#include "cli_commands.h"
#include "cli_output.h"
#include "command_parser.h"
#include "password_input.h"

#include "application/services/backup/restore_refused.h"
#include "application/services/file_data/file_data_service.h"
#include "application/use_cases/backup_transfers.h"
#include "infrastructure/database/connection_registry.h"
#include "platform/single_instance_guard.h"
#include "utilities/await_task.h"
#include "utilities/error_text.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace hozonix::cli {

namespace {

// Prints one line per finding and then the count, so three findings give four lines. The exit code
// is returned from here so that the catch block can pass it straight on.
int refusedWith(const QStringList &findings)
{
    for (const QString &finding : findings)
        tell(finding);
    tell(say(u"バックアップの検査で問題が %1件見つかったため、リストアしませんでした。現在のデータはそのままです。"_s,
             u"%1 problem(s) found in the backup: nothing was restored, the store is as it was."_s)
             .arg(findings.size()));
    return failedOrFound;
}

} // namespace

int restoreCommand(const QStringList &arguments)
{
    CommandParser command(u"restore"_s,
        say(u"バックアップファイルの内容で保存データを置き換えます。バックアップは展開してすべてを検査してから置き換え、"
            "問題が見つかれば何も変えません。置き換えたデータは「リストア前のデータ」として次のリストアまで残り、"
            "--undo で戻せます。Hozonix の起動中は実行できません。"_s,
            u"Replaces the store with a backup's. The backup is unpacked and checked completely first; on any "
            "problem nothing is changed. The replaced data are kept until the next restore and brought back "
            "with --undo. Not while Hozonix is running."_s));
    QCommandLineParser &parser = command.parser();
    parser.addOption(passwordFileOption(
        say(u"パスワードで保護されたバックアップのパスワードを、このファイルの1行目から読みます（- は標準入力）。"_s,
            u"Read the password of a protected backup from the first line of this file (- for standard input)."_s)));
    parser.addOption({ u"yes"_s,
        say(u"確かめられないことがあるときの質問（内容の一覧のない以前のバックアップなど）に「はい」と答えます。"_s,
            u"Answer yes where something cannot be checked (an earlier backup without a manifest)."_s) });
    parser.addOption({ u"undo"_s,
        say(u"最後のリストアで置き換えたデータに戻します（今のデータは代わりに残ります）。"_s,
            u"Bring back the data the last restore replaced (the present data are kept instead)."_s) });
    parser.addPositionalArgument(u"BACKUP"_s, say(u"バックアップファイル。"_s, u"The backup file."_s));
    // False ends the command as a success with nothing done; the checks below need the parsed
    // values.
    if (!command.parse(arguments))
        return succeeded;
    const QStringList positional = command.positional();
    const bool undo = command.isSet(u"undo"_s);
    if (positional.size() > 1)
        throw UsageError { say(u"引数が多すぎます。"_s, u"Too many arguments."_s) };
    // --yes is accepted beside --undo, because the undo asks its questions through the same
    // answers object.
    if (undo && (!positional.isEmpty() || command.isSet(u"password-file"_s)))
        throw UsageError { say(u"--undo にはバックアップファイルもパスワードも指定しません。"_s,
                               u"--undo takes neither a backup file nor a password."_s) };
    if (!undo && positional.isEmpty())
        throw UsageError { say(u"バックアップファイルを指定してください。"_s, u"Name the backup file."_s) };

    // A restore replaces the whole store: only while no window uses it.
    SingleInstanceGuard guard(SingleInstanceGuard::programName);
    // The guard is a local variable, so the name stays held until this function returns, and a
    // window started during the restore cannot take it.
    if (!guard.acquire())
        throw runtimeError(say(u"Hozonix の起動中はリストアできません。ウィンドウを閉じてから実行してください。"_s,
                               u"Hozonix is running: close its window, then restore."_s));
    // Reached only with the name held, and needed before the recovery and the use cases below,
    // which work on the store.
    ConnectionRegistry::instance().setReadOnly(false);
    FileDataService::recoverAtStart();

    CommandLineAnswers answers(command.isSet(u"yes"_s));
    const QString title = say(u"リストア中"_s, u"Restoring"_s);
    if (undo) {
        RestoreUndo restoreUndo(answers);
        awaitTask(restoreUndo.run({title, {}}));
        tell(say(u"リストア前のデータに戻しました。"_s, u"The data from before the restore are back."_s));
        return succeeded;
    }

    const QString backup = positional.constFirst();
    if (!QFileInfo(backup).isFile())
        throw runtimeError(say(u"バックアップファイルがありません："_s, u"No such backup file: "_s)
            % QDir::toNativeSeparators(backup));
    // Asked for only after the file is known to exist, so nobody types a password for a mistyped
    // path.
    const Secret password = passwordFrom(command);
    BackupRestoration restoration(answers);
    try {
        // Only the restoration runs inside the try block; an exception from the undo above goes to
        // the caller.
        switch (awaitTask(restoration.run(backup, password, {title, {}}))) {
        case TransferOutcome::done:
            tell(say(u"リストアしました："_s, u"Restored: "_s) % QDir::toNativeSeparators(backup));
            tell(say(u"置き換えたデータは hozonix-cli restore --undo で戻せます。"_s,
                     u"hozonix-cli restore --undo brings back the replaced data."_s));
            return succeeded;
        case TransferOutcome::refused:
            throw runtimeError(say(u"バックアップは新しいバージョンのソフトで作成されています。このバージョンではリストアできません。"_s,
                u"The backup was written by a newer version of Hozonix; this version cannot restore it."_s));
        // Declining is reported with failedOrFound, not succeeded, so a script can see that the
        // store was not replaced.
        case TransferOutcome::declined:
            tell(say(u"リストアしませんでした（--yes を付けると、確かめられないことがあってもリストアします）。"_s,
                     u"Nothing restored (--yes restores although this cannot be checked)."_s));
            return failedOrFound;
        }
    } catch (const RestoreRefused &refusal) {
        return refusedWith(refusal.findings());
    }
    return failedOrFound;
}

} // namespace hozonix::cli
