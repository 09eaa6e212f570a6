/*
 * Turns the command line into one operation and an exit status. run() calls dispatch(), which
 * looks up the first argument in the table from commands() and hands the rest to the function
 * found there. The commands defined here parse their options, reject wrong combinations with
 * UsageError before requireStore(), and then work through a service or a use case. Failures travel
 * as exceptions, and run() alone turns them into a message and a status; a check that ran but
 * found something returns failedOrFound itself.
 */
#include "cli_commands.h"

#include "cli_answers.h"
#include "command_parser.h"
#include "import_command.h"
#include "password_input.h"
#include "mail_command.h"
#include "registry_command.h"
#include "restore_command.h"
#include "cli_output.h"

#include "application/services/backup/backup_rotation.h"
#include "application/services/export/handover_set.h"
#include "application/services/export/search_export_service.h"
#include "application/services/history/history_timestamp_service.h"
#include "application/services/history/timestamp_settings.h"
#include "application/services/verification/requirements_check.h"
#include "application/services/verification/store_verification_service.h"
#include "application/services/version/version_service.h"
#include "application/use_cases/backup_transfers.h"
#include "domain/models/exceptions.h"
#include "domain/providers/document_types_list.h"
#include "infrastructure/database/connection_registry.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "platform/single_instance_guard.h"
#include "utilities/await_task.h"
#include "utilities/clock.h"
#include "utilities/error_text.h"
#include "utilities/utility_string_convert.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace hozonix::cli {

namespace {

// Settles the target, the password and the store in that order before anything is written. Old
// backups go last: a refused backup, or one that ends in an exception, never reaches
// removeOldest(), so it costs none of the older files.
int backupCommand(const QStringList &arguments)
{
    CommandParser command(u"backup"_s,
        say(u"保存データのすべてを1つのバックアップファイルに書き出します。バックアップ画面と同じ形式で、"
            "書き出した後に読み戻して確認します。"_s,
            u"Writes the whole store into one backup file, in the format of the backup screen, and "
            "reads it back to check it."_s));
    QCommandLineParser &parser = command.parser();
    parser.addOption({ u"keep"_s,
        say(u"FILE の代わりにフォルダ（省略時 %1）に hozonix-年月日-時分秒.bak を書き、新しいものを N 個残します。"_s,
            u"Write hozonix-YYYYmmdd-HHMMSS.bak into a folder (default %1) instead of FILE and keep the "
            "newest N."_s)
            .arg(QDir::toNativeSeparators(BackupRotation::defaultFolder())),
        u"N"_s });
    parser.addOption(passwordFileOption(
        say(u"バックアップをパスワードで保護します（AES-256）。パスワードはこのファイルの1行目から読みます（- は標準入力）。"_s,
            u"Protect the backup with a password (AES-256), read from the first line of this file (- for "
            "standard input)."_s)));
    parser.addPositionalArgument(u"FILE"_s,
        say(u"バックアップファイル（--keep のときはフォルダ）。"_s, u"The backup file (a folder with --keep)."_s));
    // A false result is no error here: the command ends with success and does no work. Wrong
    // arguments have to arrive as an exception to get the wrong-usage status.
    if (!command.parse(arguments))
        return succeeded;
    const QStringList positional = command.positional();
    if (positional.size() > 1)
        throw UsageError { say(u"引数が多すぎます。"_s, u"Too many arguments."_s) };

    // With --keep the argument is a folder and the file name comes from the clock; without it the
    // argument is the file itself. So "backup --keep 3 D" writes a dated file into D and keeps
    // three, while "backup D" is refused if D is an existing folder. rotation stays empty in the
    // second case, which also switches off the removal at the end.
    QString target;
    std::optional<BackupRotation> rotation;
    if (command.isSet(u"keep"_s)) {
        bool ok = false;
        const int keep = command.value(u"keep"_s).toInt(&ok);
        // toInt() clears ok for text such as "abc" and for numbers beyond the range of int. "0"
        // parses well and is caught by the second test; keeping none would remove the backup just
        // written.
        if (!ok || keep < 1)
            throw UsageError { say(
                u"--keep には 1 以上の数を指定してください。"_s, u"--keep needs a number of 1 or more."_s) };
        const QString folder = positional.isEmpty() ? BackupRotation::defaultFolder() : positional.constFirst();
        // A path that does not exist yet passes, since only an existing non-folder is a mistake in
        // the command; the rest is left to prepareFolder().
        if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
            throw UsageError { say(u"--keep にはファイルではなくフォルダを指定してください："_s,
                                   u"--keep needs a folder, not a file: "_s)
                % QDir::toNativeSeparators(folder) };
        rotation.emplace(folder, keep);
        rotation->prepareFolder();
        // The time is read once and the path kept, so the file written and the file named in the
        // closing message are the same.
        target = rotation->pathFor(Clock::now());
    } else {
        if (positional.isEmpty())
            throw UsageError { say(u"バックアップファイルを指定してください。"_s, u"Name the backup file."_s) };
        target = positional.constFirst();
        // isDir() is false for a path that does not exist, so the name of a new file passes.
        if (QFileInfo(target).isDir())
            throw UsageError { say(u"フォルダに書くときは --keep を指定してください："_s,
                                   u"To write into a folder, use --keep: "_s)
                % QDir::toNativeSeparators(target) };
    }

    // Obtained after the argument checks, so that a usage error ends the command before a password
    // is dealt with.
    const Secret password = passwordFrom(command, Typed::twice);
    requireStore();
    // Built without the flag, so a question put through confirmDespite() is printed and answered
    // no, while a plain confirmation is answered yes. Declared before creation, it is also
    // destroyed after it.
    CommandLineAnswers answers;
    BackupCreation creation(answers);
    // A refusal comes back as an outcome, not as an exception. It is thrown on from here so that
    // the command ends as a failure and the lines about a written backup are not reached.
    if (awaitTask(creation.run(target, password, {say(u"バックアップ中"_s, u"Backing up"_s), {}}))
        == TransferOutcome::refused)
        throw runtimeError(say(
            u"保存データは新しいバージョンのソフトで書かれています。このバージョンではバックアップできません。"_s,
            u"The store was written by a newer version of Hozonix; this version cannot back it up."_s));
    tell(say(u"バックアップを書き出しました："_s, u"Backup written: "_s) % QDir::toNativeSeparators(target));
    if (rotation) {
        for (const QString &removed : rotation->removeOldest())
            tell(say(u"古いバックアップを削除しました："_s, u"Old backup removed: "_s)
                % QDir::toNativeSeparators(removed));
    }
    return succeeded;
}

// A store written by a newer version is not read.
void requireReadableStore()
{
    requireStore();
    // Only this one status stops a command; every other result of the version check lets it go on.
    if (VersionService().databaseVersionCheck(DbSelect::mydb) == VersionStatus::newer)
        throw runtimeError(say(u"保存データは新しいバージョンのソフトで書かれています。"_s,
            u"The store was written by a newer version of Hozonix."_s));
}

// Runs one of three checks, chosen by the options: the requirements, a backup file, or the store
// itself. The last two fill the same VerificationReport and share the code that prints it.
// Findings are an ordinary result, returned as failedOrFound and not thrown, so that all of them
// are listed before the command ends.
int verifyCommand(const QStringList &arguments)
{
    CommandParser command(u"verify"_s,
        say(u"保存データを検証します：2つのデータベースの整合性、すべての保存ファイルの有無・読み込み・大きさと内容、"
            "どの文書からも参照されていないファイル、訂正・削除履歴の連なり。何も変更しません。"_s,
            u"Checks the store: both databases, every stored file (present, readable, size and content where "
            "recorded), files no document refers to, and the chain of the change history. Changes nothing."_s));
    command.parser().addOption({ u"backup"_s,
        say(u"保存データの代わりにバックアップファイルを検証します（各項目のCRC、内容の一覧との照合、データベース、"
            "参照されているファイルの有無、訂正・削除履歴）。"_s,
            u"Check a backup file instead (each entry's CRC, the manifest, the databases, every referenced "
            "file present, the change history)."_s),
        u"FILE"_s });
    command.parser().addOption({ u"against"_s,
        say(u"保存データの訂正・削除履歴が、最新のバックアップの代わりにこのバックアップの履歴から続いていることを確かめます。"_s,
            u"Check that the store's change history goes on from this backup's, instead of the newest backup's."_s),
        u"FILE"_s });
    command.parser().addOption({ u"requirements"_s,
        say(u"保存データが電子取引の保存要件をどう満たしているかを、今日の状態で示します（情報画面の「要件の確認」と同じ）。"_s,
            u"Show how the store meets each requirement of keeping electronic transaction records today (as the "
            "information screen's \"要件の確認\")."_s) });
    command.parser().addOption(passwordFileOption(
        say(u"パスワードで保護されたバックアップのパスワードを、このファイルの1行目から読みます（- は標準入力）。"_s,
            u"Read the password of a protected backup from the first line of this file (- for standard input)."_s)));
    if (!command.parse(arguments))
        return succeeded;
    if (!command.positional().isEmpty())
        throw UsageError { say(u"引数が多すぎます。"_s, u"Too many arguments."_s) };

    // This mode is handled completely here and returns, so the tests of option pairs further down
    // need not consider it.
    if (command.isSet(u"requirements"_s)) {
        if (command.isSet(u"backup"_s) || command.isSet(u"against"_s) || command.isSet(u"password-file"_s))
            throw UsageError { say(u"--requirements はほかのオプションと一緒に指定できません。"_s,
                                   u"--requirements goes with no other option."_s) };
        requireReadableStore();
        const RequirementsReport report = RequirementsReport::check(QDateTime::currentDateTime());
        std::fputs(report.text().toUtf8().constData(), stdout);
        return report.allMet() ? succeeded : failedOrFound;
    }
    if (command.isSet(u"backup"_s) && command.isSet(u"against"_s))
        throw UsageError { say(u"--backup と --against は一緒に指定できません。"_s,
                               u"--backup and --against do not go together."_s) };
    // Without a backup to open, the password would be ignored without a word; refusing it shows
    // the user that the command is not doing what was meant. With --against it belongs to the
    // backup compared with, not to the store.
    if (command.isSet(u"password-file"_s) && !command.isSet(u"backup"_s) && !command.isSet(u"against"_s))
        throw UsageError { say(u"--password-file は --backup か --against と一緒に指定してください。"_s,
                               u"--password-file goes with --backup or --against."_s) };
    VerificationReport report;
    // requireStore() is called on the other path only, so checking a backup file does not demand a
    // store first.
    if (command.isSet(u"backup"_s)) {
        const QString backup = command.value(u"backup"_s);
        // isFile() is false for a missing path and for a folder alike. It is tested before
        // passwordFrom(), so a mistyped path is reported before a password is dealt with.
        if (!QFileInfo(backup).isFile())
            throw runtimeError(say(u"バックアップファイルがありません："_s, u"No such backup file: "_s)
                % QDir::toNativeSeparators(backup));
        const Secret password = passwordFrom(command);
        // Created after the password is settled and confined to this branch, so the progress line
        // neither mixes with that step nor outlives the check into the notes and findings printed
        // below.
        ProgressLine progress(say(u"検証中"_s, u"Checking"_s));
        report = StoreVerificationService().verifyBackup(backup, password, progress.callback());
    } else {
        // A running program is no obstacle to the check, so this is told and not thrown.
        if (programRunning())
            tell(say(u"Hozonix が起動中です。検証の間に書かれた変更は、見つかった問題を確かめ直すときにだけ見ます。"_s,
                u"Hozonix is running; changes made during the check are only looked at when a finding is checked again."_s));
        requireStore();
        // Stays empty without --against, in which case the option's help text names the newest
        // backup as the one compared with.
        std::optional<BackupToCompare> against;
        if (command.isSet(u"against"_s)) {
            const QString backup = command.value(u"against"_s);
            if (!QFileInfo(backup).isFile())
                throw runtimeError(say(u"バックアップファイルがありません："_s, u"No such backup file: "_s)
                    % QDir::toNativeSeparators(backup));
            against = BackupToCompare { backup, passwordFrom(command) };
        }
        ProgressLine progress(say(u"検証中"_s, u"Checking"_s));
        report = StoreVerificationService().verifyStore(progress.callback(), against);
    }
    // as_const keeps the loop from detaching the shared list, which would copy it just to read it.
    // Notes are printed first and are not part of the problem count below.
    for (const QString &note : std::as_const(report.notes))
        tell(note);
    for (const QString &finding : std::as_const(report.findings))
        tell(finding);
    // Formatted with the default locale, so 12345 files read "12,345" in a Japanese or English
    // one. Both closing messages use this string.
    const QString files = QLocale().toString(report.storedFiles);
    if (report.sound()) {
        tell(say(u"問題は見つかりませんでした（保存ファイル %1件）。"_s, u"No problem found (%1 stored files)."_s)
                 .arg(files));
        return succeeded;
    }
    // Each arg() fills the lowest marker left. With 3 findings and 1200 files in an English locale
    // the line reads "3 problem(s) found (1,200 stored files)."
    tell(say(u"問題が %1件見つかりました（保存ファイル %2件）。"_s, u"%1 problem(s) found (%2 stored files)."_s)
             .arg(report.findings.size())
             .arg(files));
    return failedOrFound;
}

// Does one of four things: records an accreditation, renews, changes the authority, or takes a
// plain time stamp. The first two report and return on their own; the last two yield the same
// TakenTimestamp and share the report at the end.
int timestampCommand(const QStringList &arguments)
{
    CommandParser command(u"timestamp"_s,
        say(u"訂正・削除履歴の最新の記録に、settings.ini の [timestamp] url のタイムスタンプ局（RFC 3161）から"
            "タイムスタンプを取得して保存します。"_s,
            u"Gets an RFC 3161 time stamp for the newest entry of the change history from the authority "
            "of [timestamp] url in settings.ini, and keeps it."_s));
    command.parser().addOption({ u"if-configured"_s,
        say(u"タイムスタンプ局が設定されていなければ、何もせずに終わります（定期実行用）。"_s,
            u"Do nothing when no authority is set (for timers)."_s) });
    command.parser().addOption({ u"new-authority"_s,
        say(u"タイムスタンプ局を変えたときに使います。新しい局の証明書（settings.ini の [timestamp] ca、"
            "なければトークンに含まれるもの）を記録し、以後はその局のタイムスタンプだけを受け入れます。"
            "変更は訂正・削除履歴に記録されます。"_s,
            u"After changing the authority: records the new authority's certificates ([timestamp] ca of "
            "settings.ini, or those its token carries) and accepts only its time stamps from then on. The "
            "change is recorded in the change history."_s) });
    command.parser().addOption({ u"renew"_s,
        say(u"最新のタイムスタンプと前回の更新の上に、記録されている時刻認証局から新しいタイムスタンプを取得します"
            "（証明書の期限の後も証拠を保つため）。期限が [timestamp] renewDaysBefore 日以内に迫ると、"
            "タイムスタンプの取得のときに自動で行います。"_s,
            u"Takes a new time stamp from the recorded authority over the newest token and the previous "
            "renewal, so that the evidence outlasts its certificates. Done by itself when a time stamp is "
            "taken within [timestamp] renewDaysBefore days of their end."_s) });
    command.parser().addOption({ u"accredited"_s,
        say(u"記録されている時刻認証局が総務大臣の認定を受けたサービスであることを、そのサービス名とともに"
            "訂正・削除履歴に記録します（タイムスタンプは取得しません）。"_s,
            u"Records in the change history that the recorded authority is a service accredited by the "
            "Minister, with the service's name (takes no time stamp)."_s),
        u"NAME"_s });
    if (!command.parse(arguments))
        return succeeded;
    if (!command.positional().isEmpty())
        throw UsageError { say(u"引数が多すぎます。"_s, u"Too many arguments."_s) };
    // Counts the options that each select a different action. --renew with --accredited gives 0 +
    // 1 + 1 = 2 and is refused; none of them gives 0 and means a plain time stamp. --if-configured
    // is left out of the sum because it only sets a condition and may accompany any of them.
    if (int(command.isSet(u"new-authority"_s)) + int(command.isSet(u"accredited"_s)) + int(command.isSet(u"renew"_s)) > 1)
        throw UsageError { say(u"--new-authority、--renew と --accredited は一緒に指定できません。"_s,
                               u"--new-authority, --renew and --accredited do not go together."_s) };
    // Stands before requireStore(), so a timer on a machine without an authority ends with success
    // whether or not there is a store. --accredited is exempt because it takes no time stamp and
    // so does not depend on the configured address.
    if (command.isSet(u"if-configured"_s) && !TimestampSettings().configured() && !command.isSet(u"accredited"_s))
        return succeeded;
    requireStore();
    // Has to come before the service calls below, because recording an accreditation writes to the
    // change history as well.
    ConnectionRegistry::instance().setReadOnly(false); // the token is kept in the store
    if (command.isSet(u"accredited"_s)) {
        HistoryTimestampService::recordAccreditation(command.value(u"accredited"_s));
        tell(say(u"時刻認証局の認定を訂正・削除履歴に記録しました。"_s,
            u"The authority's accreditation is recorded in the change history."_s));
        return succeeded;
    }
    if (command.isSet(u"renew"_s)) {
        // The service returns a task, while a command has to return a plain exit status;
        // awaitTask() bridges the two by delivering the finished result here.
        const time_stamp_protocol::Token renewal = awaitTask(HistoryTimestampService::renew());
        tell(say(u"タイムスタンプを更新しました："_s, u"Time stamps renewed: "_s) % HistoryTimestampService::describe(renewal));
        return succeeded;
    }
    // The conditional calls just one of the two functions, so only one request is started. Both
    // give the same type, which lets the report below serve either.
    const TakenTimestamp taken = awaitTask(command.isSet(u"new-authority"_s)
            ? HistoryTimestampService::changeAuthority()
            : HistoryTimestampService::stamp());
    tell(HistoryTimestampService::describe(taken.token)
        % say(u"（記録 %1）"_s, u" (entry %1)"_s).arg(taken.kept.entryId));
    // Tells the user that a lasting choice was made: from now on the signer named here is the one
    // later time stamps are measured by.
    if (taken.authorityRecorded)
        tell(say(u"この時刻認証局を記録しました。以後のタイムスタンプはこの局の証明書で検証します："_s,
                 u"This authority is now recorded; later time stamps are checked against its certificates: "_s)
            % taken.token.signer);
    if (taken.renewal)
        tell(say(u"証明書の期限が近いため、タイムスタンプを更新しました："_s,
                 u"A certificate was about to end; the time stamps were renewed: "_s)
            % HistoryTimestampService::describe(*taken.renewal));
    // A renewal that failed is told but leaves the exit status at success, because the time stamp
    // asked for was taken. A script that looks only at the status will not notice it.
    if (!taken.renewalProblem.isEmpty())
        tell(say(u"証明書の期限が近いタイムスタンプを更新できませんでした："_s,
                 u"A certificate is about to end, and the time stamps could not be renewed: "_s)
            % taken.renewalProblem);
    return succeeded;
}

// The search screen's conditions as options, shared by the commands that hand records over.
void addSearchOptions(QCommandLineParser &parser)
{
    // searchConditions() reads these options back by name, so a name changed or added here has to
    // be changed or added there too. The values are plain text at this point; dates and amounts
    // are not examined until then.
    parser.addOptions({
        { u"from"_s, say(u"取引日がこの日以降（yyyy-MM-dd）。"_s, u"Trading date on or after (yyyy-MM-dd)."_s),
            u"DATE"_s },
        { u"to"_s, say(u"取引日がこの日以前（yyyy-MM-dd）。"_s, u"Trading date on or before (yyyy-MM-dd)."_s),
            u"DATE"_s },
        { u"min-amount"_s, say(u"金額がこれ以上。"_s, u"Amount at least."_s), u"AMOUNT"_s },
        { u"max-amount"_s, say(u"金額がこれ以下。"_s, u"Amount at most."_s), u"AMOUNT"_s },
        { u"supplier"_s, say(u"取引先名に含む文字。"_s, u"Text in the supplier's name."_s), u"TEXT"_s },
        { u"item"_s, say(u"商品名に含む文字。"_s, u"Text in the item name."_s), u"TEXT"_s },
        { u"remarks"_s, say(u"備考に含む文字。"_s, u"Text in the remarks."_s), u"TEXT"_s },
        { u"group"_s, say(u"グループ名に含む文字。"_s, u"Text in the group's name."_s), u"TEXT"_s },
        { u"trash"_s, say(u"ごみ箱の文書を検索します。"_s, u"Search the documents in the trash."_s) },
    });
}

// Converts the options added by addSearchOptions() into the parameter of the search. Single values
// are converted first, then the ranges are examined on the finished parameter. The lambda is
// called on the spot so that the result can be const although building it needs a try block.
NewSearchParameter searchConditions(const CommandParser &command)
{
    const NewSearchParameter conditions = [&] {
        try {
            // Designated initializers must keep the order in which the struct declares its
            // members, and they are evaluated in that order. If both --from and --max-amount are
            // bad, it is therefore --from that is reported.
            return NewSearchParameter {
                .tradingDateFrom = dateCondition(command, u"from"_s),
                .tradingDateTo = dateCondition(command, u"to"_s),
                .moneyFrom = amountCondition(command, u"min-amount"_s),
                .moneyTo = amountCondition(command, u"max-amount"_s),
                .suppliersName = textCondition<ArchivesSuppliersName>(command, u"supplier"_s),
                .itemName = textCondition<ArchivesItemName>(command, u"item"_s),
                .groupName = textCondition<GroupName>(command, u"group"_s),
                .remarks = textCondition<ArchivesRemarks>(command, u"remarks"_s),
                .isTrash = ElectricFileIsTrash(command.isSet(u"trash"_s) ? 1 : 0),
            };
        } catch (const HozonixException &error) {
            // The value types reject bad input with the exception used for failures in general.
            // Here the input came from the command line, so it is rethrown as UsageError, and
            // run() answers with the wrong-usage status and the hint at --help.
            throw UsageError { error.message() };
        }
    }();
    // Concerns values that are acceptable one by one but not together, so it can only be tested
    // once all of them are converted.
    if (const std::optional<QString> error = searchRangeError(conditions))
        throw UsageError {*error};
    return conditions;
}

int exportCommand(const QStringList &arguments)
{
    CommandParser command(u"export"_s,
        say(u"検索画面と同じ条件で文書を検索し、検索画面の「CSV出力」と同じCSVを書き出します。"_s,
            u"Searches the documents with the search screen's conditions and writes the "
            "same CSV as its \"CSV出力\" button."_s));
    QCommandLineParser &parser = command.parser();
    parser.addOption({ u"csv"_s, say(u"書き出すCSVファイル（必須）。"_s, u"The CSV file to write (required)."_s), u"FILE"_s });
    addSearchOptions(parser);
    if (!command.parse(arguments))
        return succeeded;
    if (!command.positional().isEmpty())
        throw UsageError { say(u"引数が多すぎます。"_s, u"Too many arguments."_s) };
    // isSet() alone is not enough: "--csv=" sets the option with an empty value, which names no
    // file.
    if (!command.isSet(u"csv"_s) || command.value(u"csv"_s).isEmpty())
        throw UsageError { say(
            u"--csv で書き出すファイルを指定してください。"_s, u"Name the file to write with --csv."_s) };
    // Comes before the store is looked at, so a mistyped condition is reported as wrong usage even
    // where there is no usable store.
    const NewSearchParameter conditions = searchConditions(command);
    requireReadableStore();
    const QString path = command.value(u"csv"_s);
    // Declared outside the block because the closing brace ends the progress line, and the count
    // is still needed for the message after it.
    qint64 written = 0;
    {
        ProgressLine progress(say(u"書き出し中"_s, u"Writing"_s));
        written = SearchExportService().exportCsv(
            conditions, searchExportColumns(), documentTypesListProvider(), path, progress.callback());
    }
    // arg() is applied before the path is appended, so a percent sign in the path is left alone.
    // With 5 records and the file a%1.csv the line ends in "a%1.csv"; filling in the number after
    // joining would turn it into "a5.csv".
    tell(say(u"%1件をCSVファイルに書き出しました："_s, u"%1 record(s) written to "_s).arg(written)
        % QDir::toNativeSeparators(path));
    return succeeded;
}

// Goes through the same steps as the CSV export: conditions first, then the store and its version,
// then the writing under a progress line. The target is passed on as typed, because its ending
// decides between a ZIP file and a folder.
int handoverCommand(const QStringList &arguments)
{
    CommandParser command(u"handover"_s,
        say(u"検索画面と同じ条件の記録を、税務調査の提出用データにします。記録・全ての版のファイル・変更履歴・"
            "タイムスタンプ・SHA256SUMS・確認方法.txt を、OUT（.zip で終わればZIPファイル、ほかは新しいフォルダ）に"
            "書き出します。"_s,
            u"Writes the records the search conditions find as a set to hand over for a tax inspection: the records, "
            "every version of their files, the change history, the time stamps, SHA256SUMS and 確認方法.txt, "
            "into OUT (a ZIP file when it ends in .zip, else a new folder)."_s));
    command.parser().addPositionalArgument(u"OUT"_s, say(u"書き出す先。"_s, u"Where to write the set."_s));
    addSearchOptions(command.parser());
    if (!command.parse(arguments))
        return succeeded;
    // One test covers both mistakes, no place given and more than one.
    if (command.positional().size() != 1)
        throw UsageError { say(u"書き出す先（OUT）を一つ指定してください。"_s, u"Name one place to write (OUT)."_s) };
    const NewSearchParameter conditions = searchConditions(command);
    requireReadableStore();
    const QString target = command.positional().constFirst();
    HandoverSummary summary;
    {
        ProgressLine progress(say(u"書き出し中"_s, u"Writing"_s));
        summary = HandoverSet::write(conditions, documentTypesListProvider(), target, progress.callback());
    }
    tell(say(u"記録 %1件（文書 %2件、ファイル %3個、タイムスタンプ %4個）を書き出しました："_s,
             u"%1 record(s) (%2 document(s), %3 file(s), %4 time stamp(s)) written to "_s)
             .arg(summary.records).arg(summary.documents).arg(summary.files).arg(summary.timestamps)
        % QDir::toNativeSeparators(target));
    // SHA256SUMS vouches for the files, and this hash vouches for SHA256SUMS. Inside the set it
    // would prove little, since a list changed together with its files still agrees with them;
    // handed over separately, it shows such a change.
    tell(say(u"SHA256SUMS の SHA-256（セットとは別に渡してください）："_s,
             u"SHA-256 of SHA256SUMS (pass it on apart from the set): "_s) % summary.sumsSha256);
    return succeeded;
}

// One row of the command table. name is compared exactly, summary appears in the main help, and
// run receives the arguments after the command's name and returns the exit status.
struct Command
{
    QString name;
    QString summary;
    std::function<int(const QStringList &)> run;
};

// Both mainHelp() and dispatch() read this table, so a new row is enough to make a command both
// listed and callable. The rows appear in the help in this order, and names must differ because
// dispatch() takes the first match.
QList<Command> commands()
{
    return {
        { u"backup"_s, say(u"保存データをバックアップします"_s, u"Back up the store"_s), backupCommand },
        { u"verify"_s, say(u"保存データかバックアップを検証します"_s, u"Check the store or a backup"_s),
            verifyCommand },
        { u"export"_s, say(u"検索結果をCSVに書き出します"_s, u"Write search results as CSV"_s), exportCommand },
        { u"handover"_s, say(u"税務調査の提出用データを作ります"_s, u"Make the set to hand over for a tax inspection"_s),
            handoverCommand },
        { u"restore"_s, say(u"バックアップから保存データを復元します"_s, u"Restore the store from a backup"_s),
            restoreCommand },
        { u"import"_s, say(u"文書のファイルを登録します"_s, u"Register document files"_s), importCommand },
        { u"timestamp"_s, say(u"変更履歴にタイムスタンプを取得します"_s, u"Time-stamp the change history"_s),
            timestampCommand },
        { u"registry"_s, say(u"適格請求書発行事業者の公表データを取り込み・照会します"_s,
            u"Import or look up the register of qualified invoice issuers"_s), registryCommand },
        { u"mail"_s, say(u"メールサーバーの新しいメールを取り込みます"_s, u"Fetch the mailbox's new mails"_s), mailCommand },
    };
}

QString mainHelp()
{
    QString text
        = say(u"使い方: hozonix-cli <コマンド> [オプション]\n\nHozonix の保存データのバックアップ・リストア・検証・書き出しと"
              "文書の登録を、ウィンドウを開かずに行います。登録とリストアのほかは Hozonix の起動中にも使えます。\n\nコマンド:\n"_s,
            u"Usage: hozonix-cli <command> [options]\n\nBacks up, restores, checks and exports the Hozonix store and "
            "registers documents without a window; all but the registration and the restore also while Hozonix is running."
            "\n\nCommands:\n"_s);
    // Names are padded to 10 characters to line up the summaries: "backup" gets 4 spaces,
    // "timestamp" just 1. A name of 10 characters or more would run straight into its summary, so
    // the width has to grow with it.
    for (const Command &command : commands())
        text += u"  "_s % command.name.leftJustified(10) % command.summary % u'\n';
    // The exit statuses are spelled out as text here, so they must be kept in step with the
    // constants the commands return.
    text += say(u"\nオプション:\n  -h, --help     この説明を表示します。\n  -v, --version  バージョンを表示します。\n\n"
                "各コマンドの説明: hozonix-cli <コマンド> --help\n"
                "終了コード: 0 成功、1 失敗または問題の発見、2 使い方の誤り\n"_s,
        u"\nOptions:\n  -h, --help     Show this help.\n  -v, --version  Show the version.\n\n"
        "Help on a command: hozonix-cli <command> --help\n"
        "Exit status: 0 success, 1 failure or a problem found, 2 wrong usage\n"_s);
    return text;
}

int dispatch(const QStringList &arguments)
{
    // Index 0 is the program's own name. value() returns an empty string when the index is out of
    // range, so a call without arguments needs no size test and ends in the "Name a command" error
    // below.
    const QString first = arguments.value(1);
    // Recognised only in first place. After a command's name the same options are passed on to
    // that command, which is how "verify --help" describes verify.
    if (first == u"-h"_s || first == u"--help"_s) {
        // The converted byte array is a temporary that lives until the end of the statement, so
        // the pointer from constData() is valid for as long as fputs() reads it.
        std::fputs(mainHelp().toLocal8Bit().constData(), stdout);
        return succeeded;
    }
    if (first == u"-v"_s || first == u"--version"_s) {
        std::fputs(
            (programName() % u' ' % QCoreApplication::applicationVersion() % u'\n').toLocal8Bit().constData(), stdout);
        return succeeded;
    }
    if (first.isEmpty())
        throw UsageError { say(u"コマンドを指定してください。"_s, u"Name a command."_s) };
    for (const Command &command : commands()) {
        // mid(2) drops the program's and the command's name: from "hozonix-cli verify --backup
        // b.bak" the command receives "--backup" and "b.bak".
        if (command.name == first)
            return command.run(arguments.mid(2));
    }
    throw UsageError { say(u"不明なコマンドです："_s, u"Unknown command: "_s) % first };
}

} // namespace

int run(const QStringList &arguments)
{
    // Handlers are tried from top to bottom. std::exception is the most general and has to stay
    // last, so that the specific types keep their own message and, for wrong usage, their own
    // status.
    try {
        return dispatch(arguments);
    } catch (const UsageError &error) {
        tell(programName() % u": "_s % error.message);
        // Added for wrong usage only; the help text would not help with a failure during the work
        // itself.
        tell(say(u"使い方は hozonix-cli --help で表示できます。"_s, u"See hozonix-cli --help."_s));
        return wrongUsage;
    } catch (const HozonixException &error) {
        tell(programName() % u": "_s % error.message());
        return failedOrFound;
    } catch (const std::exception &error) {
        tell(programName() % u": "_s % errorText(error));
        return failedOrFound;
    }
}

} // namespace hozonix::cli
