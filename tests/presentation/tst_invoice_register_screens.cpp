/*
 * Takes the invoice register through the screens that use it: importing files and choosing the key
 * in the settings, looking up a number typed in the remarks, and searching for documents whose
 * number has a problem. Register files are written to a temporary folder, then imported either by
 * clicking through the settings screen or directly by holdRegister() where the import is not what
 * is tested. Imports and lookups finish later than the click or key that starts them, so results
 * are waited for with the QTRY macros.
 */
#include "presentation/forms/search_form.h"
#include "application/services/registry/invoice_register_import.h"
#include "application/services/registry/register_signature.h"
#include "infrastructure/registry/invoice_register_database.h"
#include "presentation/ui_kit/full_page.h"
#include "presentation/ui_kit/snack_bar.h"
#include "presentation/view/file_add_area/file_add_area_view.h"
#include "presentation/view/settings_area/settings_view.h"
#include "presentation/view/search_area/new_search_view.h"
#include "presentation/view/search_area/search_fields.h"
#include "presentation/widgets/file_drop_area.h"
#include "presentation/widgets/result_grid.h"
#include "support/agency_register.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// A well-formed number: T and 13 digits. The tests shorten or change it to get broken and unknown
// ones.
const QString yamada = u"T9010401012345"_s;

// The field must already be on the page, since neither lookup is checked for null; tests wait for
// it first where it appears late.
QLineEdit *entryOf(QWidget *page, const QString &name)
{
    return page->findChild<LabeledField *>(name)->findChild<QLineEdit *>();
}

// Gives an empty string while there is no bar, so it can be polled until the expected text comes.
QString snackBarText(QWidget *window)
{
    auto *bar = window->findChild<SnackBar *>();
    return bar ? bar->findChild<QLabel *>(u"snackBarMessage"_s)->text() : QString();
}

} // namespace

class TestInvoiceRegisterScreens : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> downloads;
    std::optional<QMainWindow> window;

    void showWindow(QWidget *content)
    {
        window.emplace();
        window->setCentralWidget(content);
        window->resize(1280, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(&*window));
    }

    // Returns when the import is done, so a test can rely on the rows at once. The flag stays
    // false, which means this import is never cancelled.
    void holdRegister(const QList<AgencyRow> &rows)
    {
        const std::atomic_bool notCancelled = false;
        InvoiceRegisterImport::run({ writeSourceFile(downloads->path(), u"held.csv"_s, agencyCsv(rows)) }, {}, {},
                                   notCancelled);
    }

    // "公表データの取り込み" and the file in the real file dialog.
    void importThroughTheScreen(const QString &file)
    {
        QTest::mouseClick(window->findChild<QPushButton *>(u"importRegisterButton"_s), Qt::LeftButton);
        // The dialog comes up after the click has returned, so it is waited for before a file is
        // given to it.
        QTRY_VERIFY(visibleFileDialog());
        answerFileDialog(visibleFileDialog(), file);
    }

private Q_SLOTS:
    void initTestCase() { useProgramIdentity(); }
    void init()
    {
        root.emplace();
        downloads.emplace();
    }
    void cleanup()
    {
        // The screens go before the data folder they work on.
        window.reset();
        root.reset();
    }

    void theInformationScreenImportsTheDownloadedFiles()
    {
        showWindow(new SettingsView);
        auto *state = window->findChild<QLabel *>(u"invoiceRegisterState"_s);
        QTRY_COMPARE(state->text(), u"公表データは取り込まれていません"_s);

        // The second number has only 11 digits after the T, so of the two rows one is imported and
        // one is counted as skipped.
        importThroughTheScreen(writeSourceFile(downloads->path(), u"zenken.csv"_s,
                                         agencyCsv({ { .number = yamada }, { .number = u"T90104010123"_s } })));
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s),
                 u"1行を取り込みました。\n番号か日付の壊れた 1行は飛ばしました。\n"
                 "zenken.csv：署名ファイルがないため、署名は確かめていません\n公表データ：2023-10-01 時点、1件"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QCOMPARE(state->text(), u"公表データ：2023-10-01 時点、1件"_s);

        // One line with one column where 24 are expected: the file is refused as a whole, and the
        // entry from the first import must still be there.
        importThroughTheScreen(writeSourceFile(downloads->path(), u"memo.csv"_s, "メモ\n"));
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(dialogText(openDialog(&*window), u"dialogMessage"_s)
                    .endsWith(u"（1行目：列の数が24ではなく1です）\n公表データは元のままです。"_s));
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QCOMPARE(InvoiceRegisterDatabase::summary()->entries, 1);
    }

    void theAgencysKeyIsChosenOnce()
    {
        showWindow(new SettingsView);
        auto *key = window->findChild<QLabel *>(u"registerKey"_s);
        QCOMPARE(key->text(), u"署名の公開鍵：（なし）"_s);
        // Only the choice is tested, so a header line is enough content: the label and the setting
        // both give the path of the file.
        const QString file = writeSourceFile(downloads->path(), u"nta.asc"_s, "-----BEGIN PGP PUBLIC KEY BLOCK-----\n");
        QTest::mouseClick(window->findChild<QPushButton *>(u"chooseRegisterKeyButton"_s), Qt::LeftButton);
        QTRY_VERIFY(visibleFileDialog());
        answerFileDialog(visibleFileDialog(), file);
        QTRY_COMPARE(key->text(), u"署名の公開鍵："_s + file);
        QCOMPARE(RegisterSignature::configuredKey(), file);
    }

    void theImportStopsAtCancel()
    {
        showWindow(new SettingsView);
        // Many rows, so that the import is still running when the progress dialog is found and its
        // button clicked.
        importThroughTheScreen(writeSourceFile(downloads->path(), u"zenken.csv"_s, agencyCsvOfMany(400000)));
        QProgressDialog *progress = nullptr;
        QTRY_VERIFY((progress = window->findChild<QProgressDialog *>()));
        QTest::mouseClick(progress->findChild<QPushButton *>(u"cancelTransferButton"_s), Qt::LeftButton);
        // Stopping and putting things back may take longer than the usual timeout, so up to 60
        // seconds are allowed.
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(&*window), u"取り込みを中止しました。公表データは元のままです。"_s, 60000);
        // Nothing was held before, so a cancelled import must leave no summary at all, not a
        // partly filled register.
        QVERIFY(!InvoiceRegisterDatabase::summary());
        QVERIFY(!window->findChild<QProgressDialog *>());
    }

    // The remarks' number is looked up as it is typed; the registered name is offered while the
    // supplier is empty, and a number not valid on the trading date is marked.
    void theRemarksNumberIsLookedUpWhileTyping()
    {
        holdRegister({ { .number = yamada, .expired = u"2025-04-01"_s } });
        auto *page = new FileAddAreaView;
        showWindow(new QWidget);
        FullPage::open(window->centralWidget(), page);
        // The remarks field exists only once a file has been dropped, hence the wait after this.
        dropFiles(page->findChild<FileDropArea *>(), { writeSourceFile(downloads->path(), u"請求書.pdf"_s) });
        QTRY_VERIFY(page->findChild<LabeledField *>(u"remarks"_s));

        // T and 12 digits, one short, so the form of the number is what gets reported. The "5"
        // typed further down completes it to the held number.
        typeText(entryOf(page, u"remarks"_s), u"T901040101234"_s);
        auto *notice = page->findChild<QLabel *>(u"registrationMessage"_s);
        QTRY_COMPARE(notice->text(), u"登録番号の形が正しくありません"_s);
        QVERIFY(notice->isVisible());
        typeText(entryOf(page, u"remarks"_s), u"5"_s);
        QTRY_COMPARE(page->findChild<QLabel *>(u"registrationMessage"_s)->text(), u"公表データ：株式会社山田商事"_s);
        auto *offer = page->findChild<QLabel *>(u"takeRegisteredName"_s);
        QVERIFY(offer->isVisible());
        QVERIFY(offer->text().contains(u"「株式会社山田商事」を取引先にする"_s));
        QTest::mouseClick(offer, Qt::LeftButton, {}, QPoint(offer->width() / 2, offer->height() / 2));
        QTRY_COMPARE(entryOf(page, u"supliersName"_s)->text(), u"株式会社山田商事"_s);
        // The supplier is now filled, so the offer has to go away.
        QTRY_VERIFY(!page->findChild<QLabel *>(u"takeRegisteredName"_s)->isVisible());

        FileInformationCreate record = page->form().record();
        // The trading date is the very day of expiry: on that day the number already counts as not
        // valid.
        record.archives.first().archivesTradingDate = ArchivesTradingDate(QDateTime(QDate(2025, 4, 1), QTime()));
        page->form().replace(record);
        QTRY_COMPARE(page->findChild<QLabel *>(u"registrationMessage"_s)->text(),
                     u"この登録番号は取引日に有効ではありません（2025-04-01 失効）"_s);
    }

    void theSearchListsTheDocumentsToLookAt()
    {
        holdRegister({ { .number = yamada } });
        // The first document carries a number the register holds, the second one it does not, so
        // only the second may be found.
        registerDocument(writeSourceFile(downloads->path(), u"a.pdf"_s), { SampleTab { .remarks = yamada } });
        registerDocument(writeSourceFile(downloads->path(), u"b.pdf"_s),
                                                { SampleTab { .remarks = u"T1010401012345"_s } });
        SearchForm conditions;
        auto *page = new NewSearchView(conditions);
        showWindow(page);
        auto *box = page->findChild<NewSearchCheckboxRegistrationProblems *>()->findChild<QCheckBox *>();
        // The click is aimed at the left edge, where the box itself is drawn. The middle of a
        // widget stretched wide can lie outside the part that reacts.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QVERIFY(box->isChecked());
        QTest::mouseClick(buttonWithText(page, u"検　索"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"検索が終了しました。（該当件数は、1件です。）"_s);
        const QAbstractItemModel *rows = page->grid()->model();
        QCOMPARE(rows->rowCount(), 1);
        QStringList shown;
        // Looks through all columns of the one row, so the test does not depend on where the
        // number is shown.
        for (int column = 0; column < rows->columnCount(); ++column)
            shown << rows->index(0, column).data().toString();
        QVERIFY2(shown.contains(u"T1010401012345"_s), qPrintable(shown.join(u" | "_s)));
    }
};

QTEST_MAIN(TestInvoiceRegisterScreens)
#include "tst_invoice_register_screens.moc"
