/*
 * Exercises the page that edits a stored document: its remarks, tabs, file and trash mark. A test
 * registers a sample straight into a temporary data root, opens it by id, changes it through the
 * widgets or the form's record, and mostly ends with storeAndConfirm(), which leaves no page
 * behind. The results are then read from the database, where record_version shows whether a row
 * was stored again. The clock is fixed and the window destroyed before the data root, as the page
 * works on that data.
 */
#include "domain/providers/document_types_list.h"
#include "presentation/documents/document_viewer.h"
#include "presentation/ui_kit/snack_bar.h"
#include "presentation/view/file_edit_area/edit_fields.h"
#include "presentation/view/file_edit_area/file_edit_area_view.h"
#include "presentation/view/file_edit_area/file_edit_parameter_view.h"
#include "presentation/widgets/file_drop_area.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

} // namespace

class TestFileEditArea : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;
    std::optional<QMainWindow> window;
    QPointer<FileEditAreaView> page;

    // Returns once the form's record is in editing state. The document is not there as soon as the
    // page opens, and changes made earlier could be lost when it arrives.
    void openPage(qint64 id)
    {
        window.emplace();
        window->setCentralWidget(new QWidget);
        window->resize(1280, 900);
        window->show();
        page = new FileEditAreaView(id);
        FullPage::open(window->centralWidget(), page);
        QTRY_VERIFY(page->form().record().isEditing);
    }

    // Presses update, answers the question with "はい" and the report with "OK", then waits until
    // the page has deleted itself. Nothing may use the page after this call; further checks go to
    // the database.
    void storeAndConfirm()
    {
        QTest::mouseClick(buttonWithText(page, u"データの更新"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"修正したデータを更新してもよろしいですか？"_s);
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"更新"_s);
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QTRY_VERIFY(!page);
    }

    QLineEdit *field(const QString &name) { return page->findChild<TextBox *>(name)->entry(); }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        sources.emplace();
        Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    }
    void cleanup()
    {
        window.reset();
        root.reset();
        Clock::setFixed(std::nullopt);
    }

    void changingRemarksKeepsTheRecordAndRaisesItsVersion()
    {
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"山田商事"_s, 10800}});
        const QString archiveId = queryText(u"SELECT id FROM archives"_s);
        openPage(id);
        typeText(field(u"remarks"_s), u"再発行"_s);
        storeAndConfirm();
        // Joins id, remarks and version into one value, so a single comparison shows that the row
        // kept its id, took the new remarks and went from version 0 to 1.
        QCOMPARE(queryText(u"SELECT id || '/' || remarks || '/' || record_version FROM archives"_s),
                 archiveId + u"/再発行/1"_s);
        // Remarks are no part of the file name, which still consists of the sample's trading date,
        // supplier and amount.
        QCOMPARE(queryText(u"SELECT archive_filename FROM electric_files"_s), u"20240115-山田商事-10800.pdf"_s);
    }

    void addingATabAndRemovingAnotherInOneEdit()
    {
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s),
                                           {{u"一"_s}, {u"二"_s}, {u"三"_s}});
        openPage(id);
        auto *panel = page->findChild<FileEditParameterView *>();
        QTRY_COMPARE(panel->tabBar()->count(), 3);
        // Index 2 is the third tab. Deleting acts on the current tab, and after tab 3 has gone tab
        // 2 is current, so the second click removes that one.
        QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(2).center());
        QTest::mouseClick(buttonWithText(page, u"タブの削除"_s), Qt::LeftButton); // tab 3 goes
        QTest::mouseClick(buttonWithText(page, u"タブの削除"_s), Qt::LeftButton); // tab 2 goes
        QTest::mouseClick(buttonWithText(page, u"文書タブを追加"_s), Qt::LeftButton); // a new tab 2
        auto &record = page->form().record();
        // archives counts from 0, so [1] is the new second tab. The date is set in the record
        // because no picker is used here, and the form is then given the record back before the
        // typing starts.
        record.archives[1].archivesTradingDate = ArchivesTradingDate(QDateTime(QDate(2024, 2, 2), QTime()));
        page->form().replace(record);
        typeText(field(u"supliersName"_s), u"ﾆｭｰ"_s);
        typeText(field(u"money"_s), u"300"_s);
        storeAndConfirm();
        // "一" was not touched but is stored again, at version 1. "三" is gone, and the second place
        // now belongs to the new supplier, typed as half-width "ﾆｭｰ" and stored as "ニュー".
        QCOMPARE(queryText(u"SELECT group_concat(archive_no || ':' || suppliers_name || ':' || record_version, ' ') "
                           "FROM (SELECT * FROM archives ORDER BY archive_no)"_s),
                 u"1:一:1 2:ニュー:1"_s);
    }

    void replacingAPdfByAPngKeepsBothFiles()
    {
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"山田"_s, 100}});
        openPage(id);
        QTest::mouseClick(buttonWithText(page, u"ファイルの差し替え"_s), Qt::LeftButton);
        QVERIFY(page->isReplacing());
        // A real image is needed here, as the test waits for the image viewer to appear. A few
        // bytes under a .png name would not do.
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString png = sources->filePath(u"new.png"_s);
        image.save(png);
        dropFiles(page->findChild<FileDropArea *>(), {png});
        QTRY_VERIFY(page->findChild<ImageViewer *>());
        storeAndConfirm();
        // Replacing adds a physical file and keeps the old one, hence two rows. The document's
        // name takes the new extension, and the first file returned for it is the PNG, type 3.
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM physical_files"_s), 2);
        QVERIFY(queryText(u"SELECT archive_filename FROM electric_files"_s).endsWith(u".png"_s));
        QCOMPARE(FileDataService().getPhysicalFileByElectricFileId(id).first().fileTypeId->value(), 3);
    }

    void cancellingTheReplacementStoresNoFile()
    {
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"山田"_s, 100}});
        openPage(id);
        QTest::mouseClick(buttonWithText(page, u"ファイルの差し替え"_s), Qt::LeftButton);
        dropFiles(page->findChild<FileDropArea *>(), {writeSourceFile(sources->path(), u"b.pdf"_s)});
        QTest::mouseClick(buttonWithText(page, u"差し替えキャンセル"_s), Qt::LeftButton);
        QVERIFY(!page->isReplacing());
        QVERIFY(!page->form().record().replacementFile);
        // The update itself still goes through after the replacement was cancelled, and the count
        // of one shows that b.pdf was left out of it.
        storeAndConfirm();
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM physical_files"_s), 1);
    }

    void aTrashedDocumentComesBackWhenUnticked()
    {
        // The document starts in the trash, so its supplier field and file buttons are disabled.
        // The trash checkbox must still work, as it is the way back.
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"山田"_s, 100}}, 0, 1);
        openPage(id);
        QVERIFY(!field(u"supliersName"_s)->isEnabled());
        QVERIFY(!buttonWithText(page, u"選　択"_s)->isEnabled());
        QVERIFY(!buttonWithText(page, u"ファイルの差し替え"_s)->isEnabled());
        page->findChild<EditCheckboxIsTrash *>()->findChild<QCheckBox *>()->click();
        storeAndConfirm();
        QCOMPARE(queryInteger(u"SELECT is_trash FROM electric_files"_s), 0);
        // Clearing the mark is not enough by itself: the document must also turn up in the main
        // list again.
        QCOMPARE(FileDataService().getMainViewResult(documentTypesListProvider())->size(), 1);
    }

    // "いいえ", or a store that fails (the replacement file has gone): nothing is stored, the page
    // stays as the user left it, and a second press after the cause is gone stores it all.
    void noOrAFailedStoreKeepsThePageAsItWas_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answered いいえ") << false;
        QTest::newRow("the replacement file has gone") << true;
    }
    void noOrAFailedStoreKeepsThePageAsItWas()
    {
        QFETCH(bool, fails);
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"山田商事"_s, 100}});
        openPage(id);
        QTRY_VERIFY(page->isEnabled());
        typeText(field(u"remarks"_s), u"再発行"_s);
        auto *type = page->findChild<QComboBox *>(u"documentType"_s);
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);
        // The text is remembered here and compared after the failed or refused store. The type is
        // one step down from the sample's, and the last query expects it as id 2.
        const QString chosenType = type->currentText();
        QTest::mouseClick(buttonWithText(page, u"ファイルの差し替え"_s), Qt::LeftButton);
        const QString replacement = writeSourceFile(sources->path(), u"b.pdf"_s, "%PDF-1.4 replacement");
        dropFiles(page->findChild<FileDropArea *>(), {replacement});
        // The file goes missing only after the page has taken it, so the store fails and not the
        // drop. Renaming it allows the second attempt to find it again.
        if (fails)
            QVERIFY(QFile::rename(replacement, replacement + u".away"_s));

        QTest::mouseClick(buttonWithText(page, u"データの更新"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, fails ? u"はい"_s : u"いいえ"_s));
        if (fails) {
            QTRY_VERIFY(openDialog(&*window));
            QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"エラー"_s);
            QVERIFY(answerDialog(&*window, u"OK"_s));
        }
        // Waits until the page takes input again, then checks that neither the database nor the
        // user's entries have changed.
        QTRY_VERIFY(page->isEnabled());
        // In SQL, joining text with NULL gives NULL, so ifnull() is needed for the unset remarks.
        // "/0" therefore means no remarks and version 0, as registered.
        QCOMPARE(queryText(u"SELECT ifnull(remarks, '') || '/' || record_version FROM archives"_s), u"/0"_s);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM physical_files"_s), 1);
        QCOMPARE(field(u"remarks"_s)->text(), u"再発行"_s);
        QCOMPARE(page->findChild<QComboBox *>(u"documentType"_s)->currentText(), chosenType);
        QVERIFY(page->isReplacing());

        if (fails)
            QVERIFY(QFile::rename(replacement + u".away"_s, replacement));
        storeAndConfirm();
        QCOMPARE(queryText(u"SELECT remarks || '/' || document_type_id FROM archives"_s), u"再発行/2"_s);
        QCOMPARE(queryInteger(u"SELECT COUNT(*) FROM physical_files"_s), 2);
    }

    void anEmptiedSupplierOnAnotherTabStopsTheUpdate()
    {
        const qint64 id = registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{u"一"_s}, {u"二"_s}});
        openPage(id);
        // Empties the supplier of the second tab directly in the record, without showing that tab,
        // so the check before the update has to look at the whole record and not just the visible
        // fields.
        page->form().archive(2).archivesSupliersName = ArchivesSuppliersName(QString());
        QTest::mouseClick(buttonWithText(page, u"データの更新"_s), Qt::LeftButton);
        QTRY_VERIFY(window->findChild<SnackBar *>());
        // The missing entry is reported by the snack bar before any question is asked, and both
        // stored supplier names stay as they were.
        QVERIFY(!openDialog(&*window));
        QCOMPARE(queryText(u"SELECT group_concat(suppliers_name) FROM (SELECT suppliers_name FROM archives ORDER BY id)"_s), u"一,二"_s);
    }
};

QTEST_MAIN(TestFileEditArea)
#include "tst_file_edit_area.moc"
