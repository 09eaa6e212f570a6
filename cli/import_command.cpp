#include "import_command.h"

#include "cli_answers.h"
#include "cli_commands.h"
#include "cli_output.h"
#include "command_parser.h"

#include "application/intake/mail_unpacking.h"
#include "application/services/file_data/file_data_service.h"
#include "application/use_cases/document_records.h"
#include "application/services/reading/document_reader.h"
#include "application/use_cases/document_registration.h"
#include "application/use_cases/document_suggestion.h"
#include "domain/models/exceptions.h"
#include "domain/providers/document_types_list.h"
#include "domain/providers/file_types_list.h"
#include "infrastructure/database/connection_registry.h"
#include "platform/single_instance_guard.h"
#include "utilities/await_task.h"
#include "utilities/error_text.h"
#include "utilities/utility_file_access.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <deque>

using namespace Qt::StringLiterals;

namespace hozonix::cli {

namespace {

// A registration's questions answered from the command: the go-ahead is yes, and documents that
// look the same as stored ones are registered only with --allow-duplicate.
class ImportAnswers : public CommandLineAnswers
{
public:
    explicit ImportAnswers(bool allowDuplicates)
        : m_allowDuplicates(allowDuplicates)
    {
    }

    // The duplicate question is recognised by its title alone, so it has to be asked with the
    // constant compared here; all other questions get a yes. From "A is stored.\n\nGo on?" the
    // text "A is stored." is kept. Without a blank line lastIndexOf() gives -1, and left(-1) keeps
    // the whole question.
    QCoro::Task<bool> confirm(QString title, QString question) override
    {
        if (title != DocumentRegistration::duplicatesTitle)
            co_return true;
        // The question names the stored documents; its last paragraph asks whether to go on.
        m_duplicates = question.left(question.lastIndexOf(u"\n\n"_s));
        co_return m_allowDuplicates;
    }

    // What the last refused registration repeats.
    QString duplicates() const { return m_duplicates; }

private:
    bool m_allowDuplicates;
    QString m_duplicates;
};

// The first information record from the options, checked by the same rules as the registration
// screen's fields. With --suggested a required value left out is read from each document.
Archive recordOfOptions(const CommandParser &command)
{
    // A required option that is given but blank is refused in either mode; one left out is refused
    // only without --suggested. So --suggested --supplier " " is an error, while --suggested alone
    // passes.
    for (const QString &required : {u"supplier"_s, u"date"_s, u"amount"_s}) {
        const bool given = command.isSet(required);
        if ((given || !command.isSet(u"suggested"_s)) && command.value(required).trimmed().isEmpty())
            throw UsageError { say(u"--%1 を指定してください（--suggested のときは文書から読み取ります）。"_s,
                                   u"--%1 is required (read from the document with --suggested)."_s)
                                   .arg(required) };
    }
    Archive record = Archive::numbered(1);
    // The value types reject a bad text with a HozonixException. Turning it into a UsageError
    // gives exit code 2, before the store has been touched.
    try {
        record.archivesSupliersName = textCondition<ArchivesSuppliersName>(command, u"supplier"_s);
        record.archivesTradingDate = dateCondition(command, u"date"_s);
        record.archivesMoney = amountCondition(command, u"amount"_s);
        record.itemName = textCondition<ArchivesItemName>(command, u"item"_s);
        record.archivesDenpyoNo = textCondition<ArchivesDenpyoNo>(command, u"slip"_s);
        record.archivesRemarks = textCondition<ArchivesRemarks>(command, u"remarks"_s);
    } catch (const HozonixException &error) {
        throw UsageError { error.message() };
    }
    // Without --type the record keeps the document type it got from Archive::numbered().
    if (command.isSet(u"type"_s)) {
        const QString name = command.value(u"type"_s);
        const QList<CodeTypes> &types = documentTypesListProvider().state();
        // The whole name has to match exactly. When it does not, the message lists the names that
        // would.
        const auto found = std::find_if(types.cbegin(), types.cend(),
                                        [&name](const CodeTypes &type) { return type.name == name; });
        if (found == types.cend()) {
            QStringList names;
            for (const CodeTypes &type : types)
                names << type.name;
            throw UsageError { say(u"文書種別は次のいずれかです："_s, u"The document type is one of: "_s)
                % names.join(u'、') };
        }
        record.documentTypeId = DocumentTypeId(found->id);
    }
    return record;
}

// The group named by --group (0 for none); an unknown name is refused.
qint64 groupOfOptions(const CommandParser &command)
{
    if (!command.isSet(u"group"_s))
        return 0;
    const QString name = command.value(u"group"_s);
    // Groups without a name are passed over, and the first one with exactly this name is taken.
    for (const Group &group : FileDataService().getGroups()) {
        if (group.name && group.name->value() == name)
            return group.id->value();
    }
    throw UsageError { say(u"グループが見つかりません："_s, u"No such group: "_s) % name };
}

// Makes the form for one file. A file that cannot be registered is refused here with a runtime
// error, which the loop in importCommand() reports for this file alone.
FileInformationCreate formFor(const QString &file, const Archive &record, qint64 groupId)
{
    if (const std::optional<QString> reason = unregistrableFileReason(file))
        throw runtimeError(*reason);
    FileInformationCreate form = FileInformationCreate::startingForm();
    form.isEditing = true;
    form.electricFile.groupId = GroupId(groupId);
    // A relative argument is resolved against the current folder here, so the form does not depend
    // on it later.
    form.physicalFile.originalFilename = PhysicalFileOriginalFilename(QFileInfo(file).absoluteFilePath());
    form.physicalFile.fileTypeId = FileTypeId(FileTypesList::getIdByExtension(UtilityFileAccess::getExtension(file)));
    // The form gets its own copy of the shared record. What fillFromDocument() reads from one file
    // therefore cannot slip into the next.
    form.archives = {record};
    return form;
}

// With --suggested, the next document's page is read while the one before it is registered, so
// that reading and registering share the two cores. What a page suggests is worked out only at its
// turn, after the documents before it are registered, so that what they teach counts as it would
// one by one.
class PagesReadAhead
{
public:
    PagesReadAhead() = default;
    PagesReadAhead(const PagesReadAhead &) = delete;
    PagesReadAhead &operator=(const PagesReadAhead &) = delete;
    // A reading started is always waited for: its coroutine is never dropped while it runs.
    ~PagesReadAhead()
    {
        while (!m_reading.empty())
            drop();
    }

    // Starts reading the page of `path` (nothing for an e-invoice, whose values are its data's, or
    // a file that is not registered anyway).
    void start(const QString &path)
    {
        if (path.isEmpty() || FileTypesList::isEInvoice(path) || unregistrableFileReason(path)
            || std::any_of(m_reading.cbegin(), m_reading.cend(), [&](const Reading &r) { return r.path == path; }))
            return;
        ReadingTurn turn;
        m_reading.push_back({ path, turn, DocumentSuggestion::readPage(path, turn) });
    }

    // What the document at `path` suggests, from its page read ahead (or now), or from an
    // e-invoice's data.
    DocumentSuggestion suggestion(const QString &path)
    {
        if (FileTypesList::isEInvoice(path))
            return awaitTask(DocumentSuggestion::of(path));
        return awaitTask(DocumentSuggestion::ofPage(path, take(path)));
    }

private:
    struct Reading
    {
        QString path;
        ReadingTurn turn;
        QCoro::Task<ReadDocument> task;
    };

    // The page of `path` read: the reading started ahead, or one now. Readings started for the
    // documents before it, which were refused before they were read, are stopped.
    ReadDocument take(const QString &path)
    {
        while (!m_reading.empty() && m_reading.front().path != path)
            drop();
        if (m_reading.empty())
            return awaitTask(DocumentSuggestion::readPage(path));
        Reading reading = std::move(m_reading.front());
        m_reading.pop_front();
        return awaitTask(std::move(reading.task));
    }

    void drop()
    {
        Reading reading = std::move(m_reading.front());
        m_reading.pop_front();
        reading.turn.giveWay();
        awaitTask(std::move(reading.task));
    }

    std::deque<Reading> m_reading;
};

// Fills the required values the options left out with what the document suggests; a document
// that cannot be read, or does not show one of them, is refused with the reason.
void fillFromDocument(FileInformationCreate &form, const QString &file, PagesReadAhead &pages)
{
    Archive &record = form.archives.first();
    if (everyRecordComplete(form))
        return;
    const DocumentSuggestion read = pages.suggestion(file);
    if (!read.suggestions)
        throw runtimeError(u"読み取りできません（"_s % read.failure % u"）"_s);
    if (!record.archivesSupliersName && read.suggestions->supplier)
        record.archivesSupliersName = ArchivesSuppliersName(*read.suggestions->supplier);
    if (!record.archivesTradingDate && read.suggestions->tradingDate)
        record.archivesTradingDate = ArchivesTradingDate(QDateTime(*read.suggestions->tradingDate, QTime(0, 0)));
    if (!record.archivesMoney && read.suggestions->amount)
        record.archivesMoney = ArchivesMoney(*read.suggestions->amount);
    // An e-invoice's registration number, and what the amount cannot say, as the screen puts them.
    if ((!record.archivesRemarks || record.archivesRemarks->value().isEmpty()) && read.suggestions->remarks)
        record.archivesRemarks = ArchivesRemarks(read.suggestions->remarks->left(50));
    QStringList missing;
    if (!record.archivesSupliersName)
        missing << u"取引先名"_s;
    if (!record.archivesTradingDate)
        missing << u"取引日付"_s;
    if (!record.archivesMoney)
        missing << u"金額"_s;
    if (!missing.isEmpty())
        throw runtimeError(u"文書から読み取れない項目があります："_s % missing.join(u'、'));
}

// What one file given registers: itself, or a saved mail's documents (the mail itself when it
// has none), each with the mail it came in.
struct ImportedDocument
{
    QString path;
    QString shown;
    std::optional<MailOrigin> origin;
};

// A mail is opened by the reader; its documents are written where the pending list keeps them
// and removed by the caller once registered.
QList<ImportedDocument> documentsOf(const QString &file, UnpackedMail &unpacked)
{
    const QString shown = QDir::toNativeSeparators(file);
    if (!FileTypesList::isSavedMail(file))
        return { { file, shown, std::nullopt } };
    if (const std::optional<QString> reason = unregistrableFileReason(file))
        throw runtimeError(*reason);
    unpacked = mail_unpacking::unpack(QFileInfo(file).absoluteFilePath(), ReadingTurn());
    if (unpacked.result != ReadDocument::Result::read)
        throw runtimeError(u"メールとして読めません（"_s % unpacked.failure % u"）"_s);
    if (unpacked.documents.isEmpty())
        return { { file, shown, unpacked.origin } };
    QList<ImportedDocument> documents;
    for (const MailDocument &document : std::as_const(unpacked.documents))
        documents.append({ document.path, shown % u" の "_s % document.origin.attachmentName, document.origin });
    return documents;
}

// hozonix-cli is installed beside the program's folder; in a build it sits beside the reader.
void findReader()
{
    // A reader next to this program is preferred; the path fixed when the program was built is
    // used only when there is none.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(u"hozonix-reader"_s);
    DocumentReader::setProgram(QFileInfo::exists(beside) ? beside : QStringLiteral(HOZONIX_INSTALLED_READER));
}

} // namespace

int importCommand(const QStringList &arguments)
{
    CommandParser command(u"import"_s,
        say(u"文書のファイルを、登録画面と同じ確認・変換・重複の判定で登録します。変更履歴に記録され、本文は次に"
            "Hozonix を開いたときに読み取られます。Hozonix の起動中は使えません。"_s,
            u"Registers document files with the registration screen's checks, conversions and duplicate rule. "
            "The change history records them; their text is read the next time Hozonix opens. Not while "
            "Hozonix runs."_s));
    QCommandLineParser &parser = command.parser();
    parser.addOptions({
        { u"supplier"_s, say(u"取引先名（必須）。"_s, u"The supplier (required)."_s), u"NAME"_s },
        { u"date"_s, say(u"取引日（必須、yyyy-MM-dd）。"_s, u"The trading date (required, yyyy-MM-dd)."_s), u"DATE"_s },
        { u"amount"_s, say(u"金額（必須）。"_s, u"The amount (required)."_s), u"AMOUNT"_s },
        { u"item"_s, say(u"商品名。"_s, u"The item."_s), u"TEXT"_s },
        { u"slip"_s, say(u"伝票番号。"_s, u"The slip number."_s), u"TEXT"_s },
        { u"type"_s, say(u"文書種別（請求書、領収書など）。"_s, u"The document type (請求書, 領収書, ...)."_s), u"NAME"_s },
        { u"remarks"_s, say(u"備考。"_s, u"Remarks."_s), u"TEXT"_s },
        { u"group"_s, say(u"登録するグループの名前。"_s, u"The name of the group to register into."_s), u"NAME"_s },
        { u"suggested"_s,
            say(u"指定しなかった取引先名・取引日・金額を文書から読み取ります。読み取れない文書は登録しません。"_s,
                u"Read the supplier, date and amount left out from each document; a document that does not "
                "show one is not registered."_s) },
        { u"allow-duplicate"_s,
            say(u"同じ文書が登録済みのようでも登録します。"_s, u"Register even when the same document seems stored."_s) },
    });
    parser.addPositionalArgument(u"FILE"_s,
        say(u"登録するファイル（PDF、JPG、PNG、保存したメール（EML））。いくつでも指定できます。メールは添付の"
            "PDF・JPG・PNG をそれぞれ文書として登録し、添付がなければメールそのものを登録します。"_s,
            u"The files to register (PDF, JPG, PNG, saved mails (EML)), any number. A mail's PDF, JPG and PNG "
            "attachments are each registered as a document; a mail without them is registered itself."_s),
        u"FILE..."_s);
    if (!command.parse(arguments))
        return succeeded;
    const QStringList files = command.positional();
    if (files.isEmpty())
        throw UsageError { say(u"登録するファイルを指定してください。"_s, u"Name the files to register."_s) };
    const Archive record = recordOfOptions(command);

    // The import writes the store: only while no window does.
    SingleInstanceGuard guard(SingleInstanceGuard::programName);
    if (!guard.acquire())
        throw runtimeError(say(u"Hozonix の起動中は取り込めません。ウィンドウを閉じてから実行してください。"_s,
                               u"Hozonix is running: close its window, then import."_s));
    ConnectionRegistry::instance().setReadOnly(false);
    // As the program's start does: a restore cut short is finished before anything is written.
    FileDataService::recoverAtStart();
    FileDataService().prepareStore();
    const qint64 groupId = groupOfOptions(command);
    const bool suggested = command.isSet(u"suggested"_s);
    // Saved mails are opened, and e-invoices checked, by the reader.
    if (suggested || std::any_of(files.cbegin(), files.cend(), FileTypesList::isSavedMail)
        || std::any_of(files.cbegin(), files.cend(), FileTypesList::isEInvoice))
        findReader();

    ImportAnswers answers(command.isSet(u"allow-duplicate"_s));
    // Whether the documents are read at all: the options may give every required value.
    FileInformationCreate given = FileInformationCreate::startingForm();
    given.archives = {record};
    const bool readsPages = suggested && !everyRecordComplete(given);
    PagesReadAhead pages;
    int refused = 0;
    const auto registerOne = [&](const ImportedDocument &document) {
        try {
            DocumentRegistration registration(answers);
            FileInformationCreate form = formFor(document.path, record, groupId);
            form.mailOrigin = document.origin;
            if (suggested)
                fillFromDocument(form, document.path, pages);
            if (awaitTask(registration.run(form)) == DocumentRegistration::Outcome::registered) {
                tell(say(u"登録しました："_s, u"Registered: "_s) % document.shown);
                return;
            }
            tell(document.shown % u": "_s % answers.duplicates()
                % say(u"\n（--allow-duplicate を付けると登録します）"_s, u"\n(--allow-duplicate registers it)"_s));
        } catch (const HozonixException &error) {
            tell(document.shown % u": "_s % error.message());
        } catch (const std::exception &error) {
            tell(document.shown % u": "_s % errorText(error));
        }
        ++refused;
    };
    for (qsizetype f = 0; f < files.size(); ++f) {
        UnpackedMail unpacked;
        QList<ImportedDocument> documents;
        try {
            documents = documentsOf(files[f], unpacked);
        } catch (const std::exception &error) {
            tell(QDir::toNativeSeparators(files[f]) % u": "_s % errorText(error));
            ++refused;
            continue;
        }
        for (qsizetype d = 0; d < documents.size(); ++d) {
            if (readsPages) {
                // This document's page (unless it was started as the one before's next), then the
                // next one's: a mail's documents are known only once it is opened at its turn.
                pages.start(documents[d].path);
                const bool nextInThisFile = d + 1 < documents.size();
                const bool nextIsAFile = f + 1 < files.size() && !FileTypesList::isSavedMail(files[f + 1]);
                pages.start(nextInThisFile ? documents[d + 1].path : nextIsAFile ? files[f + 1] : QString());
            }
            registerOne(documents[d]);
        }
        mail_unpacking::removeParts(unpacked.partsFolder);
    }
    return refused == 0 ? succeeded : failedOrFound;
}

} // namespace hozonix::cli
