/*
 * Shows the state of the held register, imports downloaded files into it and sets the public key
 * for checking signatures. An import passes from the file dialog to a dedicated worker thread,
 * reports to a progress dialog, and comes back to this coroutine, which shows the outcome. The row
 * may be destroyed during any wait, so each coroutine holds a QPointer to it and tests that before
 * touching a member. Cancelling goes through an atomic flag shared by the row, the progress dialog
 * and the import.
 */
#include "invoice_register_row.h"

#include "application/services/registry/invoice_register_import.h"
#include "application/services/registry/invoice_register_lookup.h"
#include "application/services/registry/register_signature.h"
#include "presentation/ui_kit/design_scale.h"
#include "presentation/ui_kit/file_dialogs.h"
#include "presentation/ui_kit/dialogs.h"
#include "presentation/ui_kit/palette.h"
#include "presentation/ui_kit/transfer_progress_dialog.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/widgets/action_button.h"
#include "utilities/data_runner.h"
#include "utilities/error_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QDir>
#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace hozonix {

namespace {

// The import reads a file of a gigabyte or more: on a thread of its own, one import at a time, so
// that neither the screens nor their data work wait behind it.
QThreadPool *importThread()
{
    // Built on first use and never deleted, so no pool destructor waits for a running import when
    // the program ends.
    static QThreadPool *pool = [] {
        auto *threads = new QThreadPool;
        // With one thread, a second import started in this process queues behind the first.
        threads->setMaxThreadCount(1);
        // A negative timeout keeps the idle thread for the next import instead of letting it
        // expire.
        threads->setExpiryTimeout(-1);
        return threads;
    }();
    return pool;
}

QString describe(const std::optional<RegisterSummary> &summary)
{
    if (!summary)
        return u"公表データは取り込まれていません"_s;
    return summary->text();
}

} // namespace

InvoiceRegisterRow::InvoiceRegisterRow(QWidget *parent)
    : QWidget(parent)
    , m_state(new QLabel(this))
    , m_key(new QLabel(this))
{
    setObjectName(u"invoiceRegisterRow"_s);
    m_state->setObjectName(u"invoiceRegisterState"_s);
    scaled::setMinimumWidth(m_state, 200);
    auto *import = new ActionButton(u"公表データの取り込み"_s,
                                UserAction::starter(this, u"InvoiceRegisterRow.import"_s, [this] { return importFiles(); }),
                                220, 40, this);
    import->setObjectName(u"importRegisterButton"_s);
    auto *key = new ActionButton(u"公開鍵"_s,
                             UserAction::starter(this, u"InvoiceRegisterRow.chooseKey"_s, [this] { return chooseKey(); }),
                             100, 40, this);
    key->setObjectName(u"chooseRegisterKeyButton"_s);
    m_key->setObjectName(u"registerKey"_s);
    m_key->setTextFormat(Qt::PlainText);
    scaled::setStyleSheet(m_key, u"font-size: 11px; color: %1;"_s.arg(palette::text.name()));
    showKey();

    auto *row = new QHBoxLayout;
    scaled::setSpacing(row, 12);
    row->addWidget(m_state, 1);
    row->addWidget(import);
    row->addWidget(key);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(m_key);
    // Reads the summary asynchronously, so the state label stays blank until refresh() resumes.
    UserAction::startUnlocked(this, u"InvoiceRegisterRow.refresh"_s, [this] { return refresh(); });
}

// Only asks the import to stop and does not wait for it. The import owns a share of the flag, so
// the flag remains valid after the row is gone.
InvoiceRegisterRow::~InvoiceRegisterRow()
{
    if (m_cancel)
        m_cancel->store(true);
}

// The agency's OpenPGP key, for the signature files that come with its downloads.
QCoro::Task<void> InvoiceRegisterRow::chooseKey()
{
    QPointer<InvoiceRegisterRow> self(this);
    auto choosing = FileDialogs::instance().openFileName(
        window(), { u"国税庁の公開鍵 (*.asc *.gpg *.pub *.key *.txt)"_s, u"すべてのファイル (*)"_s });
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!self || !chosen)
        co_return;
    RegisterSignature::setConfiguredKey(*chosen);
    showKey();
    Dialogs::showSnackBar(this, u"署名を確かめる公開鍵を設定しました"_s);
}

void InvoiceRegisterRow::showKey()
{
    const QString key = RegisterSignature::configuredKey();
    m_key->setText(key.isEmpty() ? u"署名の公開鍵：（なし）"_s : u"署名の公開鍵："_s % QDir::toNativeSeparators(key));
}

QCoro::Task<void> InvoiceRegisterRow::refresh()
{
    QPointer<InvoiceRegisterRow> self(this);
    // The lambda captures nothing of the row, so the read can finish even if the row is destroyed
    // meanwhile.
    auto reading = DataRunner::run([] { return InvoiceRegisterLookup::summary(); });
    QString state;
    try {
        state = describe(co_await std::move(reading));
    } catch (const std::exception &error) {
        // A failed read appears in the label, not in a dialog, because refresh() runs without the
        // user having asked for anything.
        state = u"公表データを読めません（%1）。取り込み直してください。"_s.arg(errorText(error));
    }
    if (self)
        m_state->setText(state);
}

QCoro::Task<void> InvoiceRegisterRow::importFiles()
{
    QPointer<InvoiceRegisterRow> self(this);
    auto choosing = FileDialogs::instance().openFileNames(
        window(), { u"国税庁の公表データ (*.zip *.csv)"_s, u"すべてのファイル (*)"_s });
    const QStringList files = co_await std::move(choosing);
    if (!self || files.isEmpty())
        co_return;

    // Each import gets a new flag, so an earlier cancel cannot stop a later import.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_cancel = cancel;
    auto *progress = new TransferProgressDialog(u"公表データの取り込み"_s, window());
    // The dialog belongs to the window, which may delete it before the import ends.
    QPointer<TransferProgressDialog> shown(progress);
    progress->allowCancel([cancel] { cancel->store(true); });
    progress->show();
    const QString key = RegisterSignature::configuredKey();
    // The import calls this from its own thread, but widgets may be touched only on the main
    // thread. The label change is therefore posted to the application object, and the dialog is
    // checked there, just before use.
    const auto waiting = [shown] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [shown] {
            if (shown)
                shown->setLabelText(u"別の公表データの取り込み（コマンドラインなど）が終わるのを待っています…"_s);
        });
    };
    // The file list, the key path and the reporter are fixed here, before the work starts, so the
    // worker reads nothing from the row or its widgets.
    auto importing = detail::runOn(importThread(), [files, key, report = progress->reporter(), cancel, waiting] {
        return InvoiceRegisterImport::run(files, key, report, *cancel, waiting);
    });
    std::optional<InvoiceRegisterImport::Outcome> outcome;
    QString failure;
    try {
        outcome = co_await std::move(importing);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    // Comes before the test of `self`, so the dialog closes even when the row is gone. If the
    // window already deleted it, this deletes null, which does nothing.
    delete shown.data();
    if (!self)
        co_return;
    m_cancel.reset();
    // No outcome means that run() threw. The message says the register is as it was, so run() must
    // leave it untouched whenever it throws; the cancelled case below relies on the same.
    if (!outcome) {
        Dialogs::alertDialog(failure % u"\n公表データは元のままです。"_s, this, u"公表データの取り込み"_s);
        co_return;
    }
    if (outcome->cancelled) {
        Dialogs::showSnackBar(this, u"取り込みを中止しました。公表データは元のままです。"_s);
        co_return;
    }
    m_state->setText(describe(outcome->summary));
    // Groups the digits of the counts: 1234567 rows read as 1,234,567.
    const QLocale japanese(QLocale::Japanese);
    QString report = u"%1行を取り込みました。"_s.arg(japanese.toString(outcome->rows));
    if (outcome->broken > 0)
        report += u"\n番号か日付の壊れた %1行は飛ばしました。"_s.arg(japanese.toString(outcome->broken));
    report += u"\n"_s % outcome->notes().join(u'\n') % u"\n"_s % describe(outcome->summary);
    auto telling = Dialogs::noticeDialog(report, this, u"公表データの取り込み"_s);
    co_await std::move(telling);
}

} // namespace hozonix
