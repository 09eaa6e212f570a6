/*
 * Writes values that break the rules straight into the SQLite file, then opens the screens that
 * read them and gathers the messages they show. Documents are first registered in the normal way,
 * the program's connections are closed, and one UPDATE does the damage. A second test takes an
 * unknown document type through an edit field and back into the form without loss.
 */
#include "application/services/file_data/file_data_service.h"
#include "infrastructure/database/connection_registry.h"
#include "presentation/ui_kit/full_page.h"
#include "presentation/view/app_main/app_main_view.h"
#include "presentation/forms/archive_fields.h"
#include "presentation/forms/record_form.h"
#include "presentation/view/group/group_management_view.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"

#include <SQLiteCpp/Database.h>

#include <QComboBox>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// The messages the window shows; its dialogs are then answered, so the next can show.
QStringList takeMessages(QWidget *window)
{
    // Read before any dialog is answered, since answering closes it. The empty loop runs until
    // answerDialog() finds nothing more to answer.
    const QStringList messages = shownMessages(window);
    while (answerDialog(window, u"OK"_s)) {
    }
    return messages;
}

} // namespace

// Stored rows that break the value rules (written by hand or by a damaged program): each screen
// that reads them says so, and nothing crashes.
class TestInvalidRows : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;

private Q_SLOTS:
    // New data for each row, so the damage done by one UPDATE is not there for the next.
    void init() { root.emplace(); }
    void cleanup() { root.reset(); }

    void screensSayWhatIsWrong_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("is_trash 2") << u"UPDATE electric_files SET is_trash = 2 WHERE id = 1"_s
                                    << u"[ElectricFileIsTrash] Please enter 1 or 0."_s;
        QTest::newRow("negative id") << u"UPDATE archives SET id = -3 WHERE id = 1"_s << u"IDに負の値は使えません。"_s;
        // One character over the limit of 30.
        QTest::newRow("31-character group name")
            << u"UPDATE groups SET name = '%1' WHERE id = 1"_s.arg(u"あ"_s.repeated(31))
            << u"[GroupName] Please enter within 30 charactors."_s;
        QTest::newRow("unknown document type") << u"UPDATE archives SET document_type_id = 42 WHERE id = 1"_s
                                               << u"登録されていない文書種別です。"_s;
    }

    void screensSayWhatIsWrong()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        QTemporaryDir sources;
        // Gives the group row its UPDATE needs; without a row of id 1 that statement would change
        // nothing and no message would come.
        FileDataService().registGroups({GroupName(u"案件Ａ"_s)});
        registerDocument(writeSourceFile(QDir(sources.path()), u"請求書.pdf"_s), {SampleTab {}, SampleTab {}}, 1);
        registerDocument(writeSourceFile(QDir(sources.path()), u"領収書.pdf"_s), {SampleTab {}}, 1);
        // The damage is written through a connection of its own, so the program's connections are
        // closed first and the screens read the file afterwards.
        ConnectionRegistry::instance().closeAll();
        SQLite::Database(root->file(u"current\\db\\hozonix.db"_s).toStdString(), SQLite::OPEN_READWRITE)
            .exec(sql.toStdString());

        QMainWindow window;
        auto *main = new AppMainView;
        window.setCentralWidget(main);
        window.resize(1280, 900);
        window.show();
        auto *list = main->findChild<QStackedWidget *>();
        QTRY_VERIFY(list->currentIndex() != 0); // no longer busy
        // Messages are collected from the main list, the group screen and the edit screen in turn,
        // because the rows differ in which screen reads the damaged value.
        QStringList messages = takeMessages(&window);

        auto *groups = new GroupManagementView;
        FullPage::open(main, groups);
        // A fixed wait, because this screen may have nothing to say for the current row and there
        // would be no condition to wait for.
        QTest::qWait(300);
        messages += takeMessages(&window);
        groups->close();

        main->openEditPage(1);
        QTest::qWait(300);
        messages += takeMessages(&window);

        // One screen giving the message is enough; on failure the whole collection is printed.
        QVERIFY2(messages.join(u'\n').contains(message), qPrintable(messages.join(u" / "_s)));
    }

    // Saving the edit screen keeps a type it does not know, unless the user picks another.
    void anUnknownDocumentTypeIsKeptOnSaving()
    {
        QTemporaryDir sources;
        const qint64 id = registerDocument(writeSourceFile(QDir(sources.path()), u"請求書.pdf"_s), {SampleTab {}});
        ConnectionRegistry::instance().closeAll();
        // No WHERE is needed: the new data holds just the one document with its one tab.
        SQLite::Database(root->file(u"current\\db\\hozonix.db"_s).toStdString(), SQLite::OPEN_READWRITE)
            .exec("UPDATE archives SET document_type_id = 42");

        EditForm form;
        form.replace(FileDataService().getFileInformationUpdateByElectricFileId(id));
        // Puts the form in its editing state, so validate() passes below with the required checks
        // switched on.
        form.record().isEditing = true;
        ArchiveFields<EditForm>::DocumentType field(form, 0);
        field.bind(1, true);
        // The unknown number is shown as an entry of its own, so the user sees 42 instead of an
        // empty or a wrong type.
        QCOMPARE(field.findChild<QComboBox *>()->currentText(), u"不明な種別（42）"_s);
        QVERIFY(field.validate());
        field.save();
        // Nothing was picked in the box, so save() must write the same 42 back.
        QCOMPARE(form.record().archives[0].documentTypeId->value(), 42);
    }
};

QTEST_MAIN(TestInvalidRows)
#include "tst_invalid_rows.moc"
