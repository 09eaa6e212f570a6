/*
 * Builds the requirements report by asking one helper for each requirement for a RequirementState.
 * Most helpers start from "met" and lower the verdict to "attention" when what they read from the
 * store falls short; the time stamp item starts from "optional", and two items are fixed
 * statements that read nothing. RequirementsReport::check calls the helpers in the order in which
 * the report shows them, and text() joins their results into plain lines. Only registerState turns
 * an exception of its source into a fact; one thrown in another helper leaves check() without a
 * report.
 */
#include "requirements_check.h"

#include "application/services/backup/backup_record.h"
#include "application/services/history/document_history_service.h"
#include "application/services/history/history_head.h"
#include "application/services/history/history_timestamp_service.h"
#include "application/services/registry/invoice_register_lookup.h"
#include "infrastructure/database/hozonix_database_provider.h"
#include "utilities/error_text.h"

#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

using Verdict = RequirementState::Verdict;

// The register is published every working day; a copy older than this is behind.
constexpr int registerDaysCurrent = 31;

// Groups the digits for reading: 12345 becomes "12,345".
QString count(qint64 value)
{
    return QLocale(QLocale::Japanese).toString(value);
}

// Times are turned to local time here, so callers may pass UTC.
QString localTime(const QDateTime &time)
{
    return time.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
}

RequirementState searchState()
{
    RequirementState state {u"検索"_s,
                            u"取引年月日・取引金額・取引先で検索でき、日付と金額は範囲で指定でき、二つ以上を組み合わせて指定できること。"_s,
                            Verdict::met,
                            {u"検索画面と hozonix-cli export・handover で、取引日と金額は範囲で、取引先は名前の一部で、組み合わせて検索できます。"_s}};
    HozonixDatabaseProvider database;
    // Counts only records whose file is not in the trash. A trading date from 9999-01-01 on counts
    // as missing, just as NULL does, and so does a supplier of nothing but spaces. The coalesce is
    // needed because sum() over no rows gives NULL, which an empty store would otherwise return.
    SQLite::Statement counts(database.database()->database(),
                             "SELECT count(*),"
                             " coalesce(sum(a.trading_date IS NULL OR a.trading_date >= '9999-01-01'), 0),"
                             " coalesce(sum(a.money IS NULL), 0),"
                             " coalesce(sum(a.suppliers_name IS NULL OR trim(a.suppliers_name) = ''), 0)"
                             " FROM archives a JOIN electric_files e ON e.id = a.electric_file_id"
                             " WHERE e.is_trash = 0");
    // An aggregate without GROUP BY gives exactly one row, even for an empty store, so the result
    // of the step needs no test.
    counts.executeStep();
    const qint64 records = counts.getColumn(0).getInt64();
    const qint64 noDate = counts.getColumn(1).getInt64();
    const qint64 noAmount = counts.getColumn(2).getInt64();
    const qint64 noSupplier = counts.getColumn(3).getInt64();
    state.facts << u"記録 %1件"_s.arg(count(records));
    // The sum serves only as a test for zero. A record lacking both amount and supplier adds 2 to
    // it, so it is not a number of records, and the three counts are reported separately.
    if (noDate + noAmount + noSupplier == 0) {
        state.facts << u"取引年月日・金額・取引先の欠けた記録はありません。"_s;
    } else {
        state.verdict = Verdict::attention;
        state.facts << u"欠けた記録：取引年月日 %1件、金額 %2件、取引先 %3件。検索で見つからないため、入力してください。"_s.arg(
            count(noDate), count(noAmount), count(noSupplier));
    }
    return state;
}

RequirementState historyState(const QDateTime &now)
{
    RequirementState state {u"訂正・削除の履歴"_s,
                            u"記録の訂正や削除の事実と内容が残り、確かめられること（訂正削除の履歴が残るシステム）。"_s,
                            Verdict::met,
                            {}};
    // The history is checked at this moment, not taken from an earlier result. The summary line is
    // shown either way, the single findings only when the chain is not intact.
    const HistoryCheck check = DocumentHistoryService().check();
    state.facts << u"%1 に「履歴の検証」をしました：%2"_s.arg(localTime(now), check.report());
    if (!check.intact()) {
        state.verdict = Verdict::attention;
        state.facts << check.findings;
    }
    return state;
}

RequirementState timestampState()
{
    RequirementState state {u"タイムスタンプ"_s,
                            u"訂正削除の履歴が残るシステムに代えて、または加えて、認定を受けた時刻認証業務のタイムスタンプで、"
                            "その時点から変えられていないことを示せること（任意）。"_s,
                            Verdict::optional,
                            {}};
    // Without a time stamp the verdict stays "optional", which allMet() does not count against the
    // store. Everything below may therefore assume that at least one stamp exists.
    const std::optional<QString> newest = HistoryTimestampService::newestDescription();
    if (!newest) {
        state.facts << u"タイムスタンプはありません。この保存は訂正・削除の履歴で要件を満たします。"_s;
        return state;
    }
    state.verdict = Verdict::met;
    state.facts << *newest;
    if (const std::optional<TimestampAuthorityState> authority = HistoryTimestampService::authority()) {
        state.facts << u"時刻認証局：%1"_s.arg(authority->signer);
        // An authority with no recorded accreditation is only stated as such; it does not change
        // the verdict.
        state.facts << (authority->accreditedAs.isEmpty()
                            ? u"認定を受けた時刻認証業務かどうかは記録されていません。"_s
                            : u"認定を受けた時刻認証業務：%1（利用者の記録による）"_s.arg(authority->accreditedAs));
    }
    HozonixDatabaseProvider database;
    const HistoryHead head = HistoryHead::of(database.database()->database());
    // Tells how far the history has gone on since the last stamp. With the head at entry 120 and
    // the stamp at 100, it reports 20 records, IDs 101 to 120. This is information only and leaves
    // the verdict alone.
    if (head.entryId > head.stampedEntryId)
        state.facts << u"最新のタイムスタンプの後の記録：%1件（記録ID %2〜%3）"_s.arg(count(head.entryId - head.stampedEntryId))
                           .arg(head.stampedEntryId + 1)
                           .arg(head.entryId);
    // Comes after the verdict was set to met, because a due renewal has to override it.
    if (const std::optional<QString> reminder = HistoryTimestampService::renewalReminder()) {
        state.verdict = Verdict::attention;
        state.facts << *reminder;
    }
    return state;
}

RequirementState backupState()
{
    RequirementState state {u"バックアップ"_s,
                            u"保存期間（7年、欠損金のある年は10年）のあいだ記録を失わないよう、別の場所に写しがあり、"
                            "読めることが確かめられていること。"_s,
                            Verdict::met,
                            {}};
    const QStringList backups = BackupRecord::newestBackups();
    // With no backup at all there is nothing to list, and the advice is to make one rather than to
    // verify one.
    if (backups.isEmpty()) {
        state.verdict = Verdict::attention;
        state.facts << u"バックアップがありません。「バックアップ」画面か hozonix-cli backup で作ってください。"_s;
        return state;
    }
    for (const QString &backup : backups) {
        const QFileInfo file(backup);
        const std::optional<QDateTime> checked = BackupRecord::checkedAt(backup);
        // The time of making shown is the file's last modification, so copying or touching the
        // file can change it. All places are filled by one arg() call, so a "%2" within a path is
        // not taken for a place to fill.
        state.facts << u"%1（%2 作成、%3）"_s.arg(QDir::toNativeSeparators(file.absoluteFilePath()), localTime(file.lastModified()),
                                                checked ? u"%1 に全体を検証済み"_s.arg(localTime(*checked))
                                                        : u"検証していません"_s);
        // One unchecked backup is enough for attention; a checked one later in the list does not
        // set the verdict back.
        if (!checked)
            state.verdict = Verdict::attention;
    }
    // Stands after the loop so that the advice appears once, however many backups are unchecked.
    if (state.verdict == Verdict::attention)
        state.facts << u"検証していないバックアップは、hozonix-cli verify --backup で全体を確かめてください。"_s;
    return state;
}

// Describes what the program can do and reads nothing from the store, so the text has to be kept
// in step with the program's display, print and export functions.
RequirementState displayState()
{
    return {u"表示と印刷"_s,
            u"記録と書類を、ディスプレイに速やかに整然と明瞭な状態で表示し、印刷できること（見読可能性）。"_s,
            Verdict::met,
            {u"PDF・画像・メール・電子インボイスは、保存したままの形でこのプログラムが表示し、印刷します。電子インボイスは"
             "請求書の形にして表示・印刷し、XMLも表示できます。"_s,
             u"一覧は CSV に、取引日順・取引先別の索引簿は PDF に書き出し、印刷できます。"_s}};
}

RequirementState registerState(const QDateTime &now)
{
    RequirementState state {u"適格請求書発行事業者の公表データ"_s,
                            u"受け取った請求書の登録番号を、取引日の時点の公表データで確かめられること。"_s,
                            Verdict::met,
                            {}};
    // Declared outside the try block because an unreadable register and one never imported (an
    // empty optional) are reported with different words.
    std::optional<RegisterSummary> summary;
    try {
        summary = InvoiceRegisterLookup::summary();
    } catch (const std::exception &error) {
        state.verdict = Verdict::attention;
        state.facts << u"公表データを読めません：%1"_s.arg(errorText(error));
        return state;
    }
    if (!summary) {
        state.verdict = Verdict::attention;
        state.facts << u"公表データを取り込んでいません。登録番号は形と検査用数字だけを確かめています（hozonix-cli registry import）。"_s;
        return state;
    }
    // The age is counted in local calendar days. A register 31 days old is still current; at 32
    // days the verdict becomes attention.
    const qint64 age = summary->asOf.daysTo(now.toLocalTime().date());
    state.facts << u"%1（%2日前）"_s.arg(summary->text()).arg(age);
    if (age > registerDaysCurrent) {
        state.verdict = Verdict::attention;
        state.facts << u"%1日より古くなっています。新しい公表データを取り込んでください。"_s.arg(registerDaysCurrent);
    }
    return state;
}

RequirementState descriptionState(const QDateTime &now)
{
    return {u"システムの概要"_s,
            u"保存に使うシステムの概要を書いた書類を備え付けること。"_s,
            Verdict::met,
            {u"この「要件の確認」を印刷したものが、%1 時点のこのシステムの概要です。"_s.arg(localTime(now))}};
}

} // namespace

QString RequirementState::verdictText() const
{
    switch (verdict) {
    case Verdict::met:
        return u"満たしています"_s;
    case Verdict::attention:
        return u"確認が必要です"_s;
    case Verdict::optional:
        return u"任意（使っていません）"_s;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a new verdict is left out.
    return {};
}

// Only "attention" fails the report: an unused optional means passes, and so does a report without
// items.
bool RequirementsReport::allMet() const
{
    return std::none_of(items.cbegin(), items.cend(), [](const RequirementState &item) { return item.verdict == Verdict::attention; });
}

QString RequirementsReport::text() const
{
    QString text = u"要件の確認（%1）\n"_s.arg(localTime(madeAt));
    for (const RequirementState &item : items) {
        text += u"\n■ %1：%2\n　%3\n"_s.arg(item.title, item.verdictText(), item.requirement);
        for (const QString &fact : item.facts)
            text += u"　・%1\n"_s.arg(fact);
    }
    return text;
}

RequirementsReport RequirementsReport::check(const QDateTime &now)
{
    // The elements of a braced list are evaluated from left to right, so the checks run one after
    // another in the order shown. The same `now` goes to the items that need it, so their times
    // agree with the report's own.
    return {now,
            {searchState(), historyState(now), timestampState(), backupState(), displayState(), registerState(now),
             descriptionState(now)}};
}

} // namespace hozonix
