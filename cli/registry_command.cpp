/*
 * Routes "registry" to one of two actions: bringing published files into the held copy of the
 * register, or asking that copy about one number on one day. The router strips the action word and
 * hands the rest to the action, which parses its own options. Results go back as an exit status,
 * while missing or surplus operands are thrown as UsageError for the caller to handle. Ctrl+C
 * reaches a running import through one shared atomic flag.
 */
#include "registry_command.h"

#include "cli_commands.h"
#include "cli_output.h"
#include "command_parser.h"

#include "application/services/registry/invoice_register_import.h"
#include "application/services/registry/register_signature.h"
#include "infrastructure/registry/invoice_register_database.h"
#include "domain/values/registration/registration_number.h"
#include "infrastructure/registry/invoice_register_database.h"
#include "utilities/clock.h"


#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace hozonix::cli {

namespace {

// Shared between the SIGINT handler, which sets it, and the import, which receives it as its stop
// flag. It has to be atomic because a handler may interrupt any instruction. Nothing here sets it
// back to false, so a second import in the same process would start out already interrupted.
std::atomic_bool interrupted = false;

int importRegister(const QStringList &arguments)
{
    CommandParser command(u"registry import"_s,
        say(u"国税庁の適格請求書発行事業者公表データ（全件・差分のZIPかCSV、順不同）を取り込みます。"
            "署名ファイル（<ファイル>.sig か .asc）があれば、公開鍵で確かめます。"_s,
            u"Imports the tax agency's register of qualified invoice issuers (full data and daily "
            "differences, ZIP or CSV, in any order). A signature file beside one (<file>.sig or .asc) "
            "is checked with the agency's public key."_s));
    command.parser().addOption({ u"key"_s,
        say(u"国税庁の公開鍵のファイル（settings.ini の [register] publicKey に代えて）。"_s,
            u"The agency's public key file (instead of publicKey in [register] of settings.ini)."_s),
        u"FILE"_s });
    command.parser().addPositionalArgument(u"FILE"_s, say(u"取り込むファイル。"_s, u"Files to import."_s));
    // A false return means there is nothing left to do, and it counts as success rather than as an
    // error.
    if (!command.parse(arguments))
        return succeeded;
    const QStringList files = command.positional();
    if (files.isEmpty())
        throw UsageError { say(u"取り込むファイルを指定してください。"_s, u"Name the files to import."_s) };
    // The option wins outright: the configured key is consulted only when --key is absent.
    const QString key = command.isSet(u"key"_s) ? command.value(u"key"_s) : RegisterSignature::configuredKey();

    // Ctrl+C stops at the next piece and leaves the held copy as it was.
    std::signal(SIGINT, [](int) { interrupted.store(true); });
    InvoiceRegisterImport::Outcome outcome;
    {
        // The inner block ends the progress line's life before any note or result is written below
        // it.
        ProgressLine progress(say(u"取り込み中"_s, u"Importing"_s));
        outcome = InvoiceRegisterImport::run(files, key, progress.callback(), interrupted);
    }
    // Notes come before the test for cancellation, so an interrupted import still reports them.
    for (const QString &note : outcome.notes())
        tell(note);
    if (outcome.cancelled) {
        tell(say(u"取り込みを中止しました。公表データは元のままです。"_s,
            u"Import stopped; the held copy is unchanged."_s));
        return failedOrFound;
    }
    // Skipped rows are only counted: an import with broken rows still ends with the success
    // status.
    tell(say(u"%1行を取り込みました（形の正しくない行 %2行は飛ばしました）。"_s,
             u"%1 row(s) imported (%2 row(s) with a broken number or date skipped)."_s)
            .arg(outcome.rows)
            .arg(outcome.broken));
    tell(outcome.summary.text());
    return succeeded;
}

// Writes one line to standard output in the locale's own 8-bit encoding.
void print(const QString &line)
{
    std::fputs((line % u'\n').toLocal8Bit().constData(), stdout);
}

int lookupRegister(const QStringList &arguments)
{
    CommandParser command(u"registry lookup"_s,
        say(u"登録番号を公表データで調べ、登録名と日付、その日に有効だったかを表示します。"
            "終了コード: 0 有効、1 有効でないか見つからない、2 番号の形が正しくない"_s,
            u"Looks a registration number up in the held register: its name, its dates and whether it "
            "was valid on the day. Exit status: 0 valid, 1 not valid or unknown, 2 a number wrong in form"_s));
    command.parser().addOption({ u"on"_s, say(u"この日に有効だったか（yyyy-MM-dd、既定は今日）。"_s,
                                              u"Whether it was valid on this day (yyyy-MM-dd, today by default)."_s),
        u"DATE"_s });
    command.parser().addPositionalArgument(u"NUMBER"_s, say(u"T と13桁の数字。"_s, u"T and 13 digits."_s));
    if (!command.parse(arguments))
        return succeeded;
    if (command.positional().size() != 1)
        throw UsageError { say(u"登録番号をひとつ指定してください。"_s, u"Name one registration number."_s) };
    // The day decides the verdict, so the same number can be valid for one --on date and not for
    // another.
    const QDate day = command.isSet(u"on"_s) ? dateCondition(command, u"on"_s)->value().date() : Clock::now().date();

    const QString written = command.positional().constFirst();
    // Two tests, because text can parse into a number that is still not well formed. Either
    // failure ends here with the usage status, before the register is asked.
    const std::optional<RegistrationNumber> number = RegistrationNumber::parse(written);
    if (!number || !number->isWellFormed()) {
        tell(written % u"："_s % say(u"登録番号の形が正しくありません"_s, u"not a registration number (T and 13 digits)"_s));
        return wrongUsage;
    }
    // Asks with the parsed number's own text, not with what the user typed.
    const RegistrationCheck check = InvoiceRegisterDatabase::check(number->text(), day);
    print(number->text() % u"  "_s % check.message);
    // Depends on the issuer being found, not on the verdict, so the details also appear for a
    // number that was not valid on the day.
    if (const auto &issuer = check.issuer) {
        // Leaves out empty values. An invalid QDate turns into an empty string, so an issuer
        // without a cancellation date gets no such line.
        const auto line = [](const QString &label, const QString &value) {
            if (!value.isEmpty())
                print(u"  "_s % label % u"："_s % value);
        };
        line(u"名称"_s, issuer->name);
        line(u"フリガナ"_s, issuer->kana);
        line(u"屋号"_s, issuer->tradeName);
        line(u"登録年月日"_s, issuer->registered.toString(u"yyyy-MM-dd"_s));
        line(u"取消年月日"_s, issuer->cancelled.toString(u"yyyy-MM-dd"_s));
        line(u"失効年月日"_s, issuer->expired.toString(u"yyyy-MM-dd"_s));
        line(u"更新年月日"_s, issuer->updated.toString(u"yyyy-MM-dd"_s));
    }
    // Told whatever the verdict, so that an unknown number can be told apart from a register that
    // was never imported.
    if (const std::optional<RegisterSummary> summary = InvoiceRegisterDatabase::summary())
        tell(summary->text());
    else
        tell(say(u"公表データが取り込まれていません（hozonix-cli registry import）。"_s,
            u"No copy of the register is held (hozonix-cli registry import)."_s));
    // Only this one verdict gives status 0; every other one, unknown numbers included, gives 1.
    const bool valid = check.verdict == RegistrationCheck::Verdict::registered;
    print(day.toString(u"yyyy-MM-dd"_s) % (valid ? u" に有効"_s : u" に有効と確かめられません"_s));
    return valid ? succeeded : failedOrFound;
}

} // namespace

int registryCommand(const QStringList &arguments)
{
    // value(0) yields an empty string when no action was given, so a bare "registry" falls through
    // to the usage error below instead of reading past the list.
    const QString action = arguments.value(0);
    if (action == u"import"_s)
        return importRegister(arguments.mid(1));
    if (action == u"lookup"_s)
        return lookupRegister(arguments.mid(1));
    if (action == u"-h"_s || action == u"--help"_s) {
        print(say(u"使い方: hozonix-cli registry import FILE... | registry lookup NUMBER [--on DATE]"_s,
            u"Usage: hozonix-cli registry import FILE... | registry lookup NUMBER [--on DATE]"_s));
        return succeeded;
    }
    throw UsageError { say(u"registry の後に import か lookup を指定してください。"_s,
        u"Say import or lookup after registry."_s) };
}

} // namespace hozonix::cli
