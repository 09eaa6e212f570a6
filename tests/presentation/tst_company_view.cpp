/*
 * Runs the information page and the settings page as real widgets and checks what a press leaves
 * in the labels, the dialogs, the store and the settings file. Each test makes its own data root
 * before it builds a page, so one test's records and settings do not reach the next. What lies
 * outside the program is replaced locally: an opener that only notes links, a time stamp authority
 * and an IMAP server. Pages and dialogs that a button opens are looked up on the window, and since
 * answers arrive later, the checks wait for them.
 */
#include "presentation/ui_kit/url_opener.h"
#include "presentation/view/change_history/change_history_table.h"
#include "presentation/view/change_history/change_history_view.h"
#include "presentation/view/requirements/requirements_view.h"
#include "application/services/reading/reading_limits.h"
#include "application/services/mail/mail_settings.h"
#include "utilities/data_folders.h"
#include "presentation/view/information_area/company_view.h"
#include "presentation/view/settings_area/settings_view.h"
#include "presentation/widgets/icon_mark.h"
#include "presentation/widgets/page_header.h"
#include "support/local_imap_server.h"
#include "support/local_time_stamp_authority.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/utility_file_access.h"

#include <SQLiteCpp/Database.h>

#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace hozonix;
using namespace Qt::StringLiterals;

namespace {

// Takes the place of the real opener, so a click on a link starts no browser. The constructor puts
// it in force and the destructor sets the instance to null, whatever was there before, so use one
// at a time and keep it alive until the click is done.
class RecordingOpener : public UrlOpener
{
public:
    RecordingOpener() { UrlOpener::setInstance(this); }
    ~RecordingOpener() override { UrlOpener::setInstance(nullptr); }
    bool canOpen(const QUrl &url) override
    {
        asked.append(url);
        return openable;
    }
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    // What canOpen answers. A test sets it before the click.
    bool openable = true;
    // Kept apart from opened, so that a test can tell a page that asked and then held back from
    // one that did not ask at all.
    QList<QUrl> asked;
    QList<QUrl> opened;
};

} // namespace

// There are no shared fixtures. Each test keeps its data root, windows and servers as locals and
// declares the root ahead of the pages, so that it is destroyed after them.
class TestCompanyView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::useProgramIdentity(); }

    void showsTheRunningVersion()
    {
        test::TestDataRoot root;
        CompanyView view;
        // The expected version comes from a macro defined outside this test, so a new product
        // version needs no edit here.
        QCOMPARE(view.findChild<QLabel *>(u"versionLine"_s)->text(), u"ver."_s + QStringLiteral(HOZONIX_TEST_PRODUCT_VERSION));
        QCOMPARE(view.findChild<QLabel *>(u"productName"_s)->text(), u"Hozonix"_s);
        // Its own icon in the heading, as in the navigation, and the licence the program is under.
        QCOMPARE(view.findChild<PageHeader *>()->findChild<IconMark *>()->shape(), IconShape::info);
        // The texts of all labels are joined, so the licence is found whichever label carries it,
        // and the other phrase is ruled out for the whole page.
        QStringList texts;
        for (const QLabel *label : view.findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.join(u'\n').contains(u"GPL-3.0-or-later"_s));
        QVERIFY(!texts.join(u'\n').contains(u"All rights reserved"_s));
    }

    // Gives the test of the same name, without _data, its two rows; it runs once for each. The
    // column name has to match the variable in QFETCH.
    void theLinkOpensOnlyWhereItCan_data()
    {
        QTest::addColumn<bool>("openable");
        QTest::newRow("a browser is there") << true;
        QTest::newRow("nothing can open it") << false;
    }

    void theLinkOpensOnlyWhereItCan()
    {
        QFETCH(bool, openable);
        RecordingOpener opener;
        opener.openable = openable;
        test::TestDataRoot root;
        CompanyView view;
        QTest::mouseClick(view.findChild<QPushButton *>(u"makerLink"_s), Qt::LeftButton);
        // The page asks exactly once in both rows. When the answer is false, asked still holds the
        // address but opened stays empty.
        QCOMPARE(opener.asked, QList<QUrl>({QUrl(u"https://github.com/hozonix/hozonix"_s)}));
        QCOMPARE(opener.opened.size(), openable ? 1 : 0);
    }

    void verifyingTheHistoryTellsWhatItFound()
    {
        test::TestDataRoot root;
        QTemporaryDir sources;
        test::registerDocument(test::writeSourceFile(sources.path(), u"請求書.pdf"_s), {test::SampleTab()});
        test::registerDocument(test::writeSourceFile(sources.path(), u"領収書.pdf"_s), {test::SampleTab()});
        QMainWindow window;
        window.setCentralWidget(new CompanyView);
        window.resize(1280, 900);
        window.show();
        // Presses the button, reads the dialog and closes it, so it can be called again. A QVERIFY
        // cannot be used in a lambda that returns a value, so a dialog that does not come is
        // returned as the words "no dialog" and makes the comparison at the caller fail.
        const auto verify = [&]() -> QString {
            QTest::mouseClick(test::buttonWithText(&window, u"履歴の検証"_s), Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return test::openDialog(&window) != nullptr; }))
                return u"no dialog"_s;
            const QString title = test::dialogText(test::openDialog(&window), u"dialogTitle"_s);
            const QString message = test::dialogText(test::openDialog(&window), u"dialogMessage"_s);
            test::answerDialog(&window, u"OK"_s);
            return title % u": "_s % message;
        };
        // Three records for two documents, because the history opens with a record of its own: 1
        // for the start and 2 and 3 for the registrations. The other two paragraphs are there
        // because neither an authority nor a backup exists in this data root.
        QCOMPARE(verify(), u"履歴の検証: 訂正・削除履歴の記録 3件はすべて記録されたときのままです。\n\n"
                           "タイムスタンプ局が設定されていません。最新のバックアップより後の変更は、タイムスタンプがなければ"
                           "書き換えられていないことを証明できません。\n\n"
                           "バックアップが見つからないため、訂正・削除履歴をバックアップと比べていません。"_s);

        // Opens the store's database file directly, so the change below does not pass through the
        // program's own services.
        SQLite::Database database(UtilityFileAccess::resolve(u"current\\db\\hozonix.db"_s).toStdString(),
                                  SQLite::OPEN_READWRITE);
        // The trigger is dropped before the UPDATE. Record 2 is the registration of the first
        // document, and each 1000 in its changes becomes 100, so its text no longer fits what was
        // recorded. This relies on the sample tab containing 1000: without it the text would stay
        // the same and there would be nothing to find.
        database.exec("DROP TRIGGER document_history_never_changes;"
                      " UPDATE document_history SET changes = replace(changes, '1000', '100') WHERE id = 2");
        QVERIFY(verify().startsWith(u"履歴の検証: 訂正・削除履歴の記録 2（文書ID 1、"_s));
    }

    // "変更履歴" opens the page with the whole history, newest first; the supplier and
    // the kind narrow it, a period in the wrong order is refused, and "CSV出力" writes what matches
    // through the real file dialog.
    void theChangeHistoryPageFindsAndExports()
    {
        test::TestDataRoot root;
        QTemporaryDir sources;
        // The id is kept for the replacement below. The history then reads: 1 the start, 2 the
        // registration for 山田商事, 3 the one for 鈴木物産, 4 the new file of the first document.
        const qint64 first = test::registerDocument(test::writeSourceFile(sources.path(), u"請求書.pdf"_s),
                                                    {test::SampleTab {u"山田商事"_s}});
        test::registerDocument(test::writeSourceFile(sources.path(), u"領収書.pdf"_s), {test::SampleTab {u"鈴木物産"_s}});
        test::replaceFile(first, test::writeSourceFile(sources.path(), u"再発行.pdf"_s));
        QMainWindow window;
        window.setCentralWidget(new CompanyView);
        window.resize(1280, 900);
        window.show();
        QTest::mouseClick(test::buttonWithText(&window, u"変更履歴"_s), Qt::LeftButton);
        ChangeHistoryView *page = nullptr;
        // The assignment stands inside the condition so that every try searches the window again;
        // a search made once before the wait could be too early and stay null.
        QTRY_VERIFY((page = window.findChild<ChangeHistoryView *>()) && page->isVisible());
        // Reads one column from top to bottom as the table stands now. The waiting comparisons
        // call it again on each try, so they see the rows change after a search. Column 0 holds
        // the record's id and column 3 its kind.
        const auto column = [&](int index) {
            QStringList cells;
            for (int row = 0; row < page->table()->rowCount(); ++row)
                cells << page->table()->item(row, index)->text();
            return cells;
        };
        QTRY_COMPARE(column(0), QStringList({u"4"_s, u"3"_s, u"2"_s, u"1"_s}));
        QCOMPARE(column(3), QStringList({u"ファイルの差し替え"_s, u"登録"_s, u"登録"_s, u"履歴の開始"_s}));
        QCOMPARE(page->findChild<QLabel *>(u"historyCount"_s)->text(), u"4件"_s);

        auto *supplier = page->findChild<QLineEdit *>(u"historySupplier"_s);
        QTest::mouseClick(supplier, Qt::LeftButton);
        // Part of a name is enough. 山田 finds record 2 and also record 4, the replaced file,
        // because both belong to the document of 山田商事.
        test::typeText(supplier, u"山田"_s);
        QTest::keyClick(supplier, Qt::Key_Tab);
        QTest::mouseClick(test::buttonWithText(page, u"検索"_s), Qt::LeftButton);
        QTRY_COMPARE(column(0), QStringList({u"4"_s, u"2"_s}));
        auto *kind = page->findChild<QComboBox *>(u"historyKind"_s);
        // The focus is set directly, because a click would open the list. On the closed box the
        // Down key moves one entry on. The supplier is still filled in, and both conditions have
        // to hold: of records 4 and 2, only 2 is a registration.
        kind->setFocus();
        QTest::keyClick(kind, Qt::Key_Down); // "登録"
        QTest::mouseClick(test::buttonWithText(page, u"検索"_s), Qt::LeftButton);
        QTRY_COMPARE(column(0), QStringList({u"2"_s}));

        const QString path = sources.filePath(u"履歴.csv"_s);
        // The click has to return while the file dialog is still open, or the lines below could
        // not answer it. A dialog that blocks the handler of the button until it is closed would
        // hang the test here.
        QTest::mouseClick(test::buttonWithText(page, u"CSV出力"_s), Qt::LeftButton);
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = test::visibleFileDialog()));
        test::answerFileDialog(dialog, path);
        QTRY_VERIFY(test::openDialog(&window));
        // One record, not four: the export follows the supplier and the kind of the last search.
        QCOMPARE(test::dialogText(test::openDialog(&window), u"dialogMessage"_s), u"変更履歴 1件をCSVファイルに書き出しました。"_s);
        test::answerDialog(&window, u"OK"_s);
        QFile csv(path);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding. QString::fromUtf8 drops it, so the heading below is compared without it.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes).split(u"\r\n"_s, Qt::SkipEmptyParts);
        // The heading and one record. SkipEmptyParts removes the empty part that a line break at
        // the end of the file would leave.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], u"記録ID,記録日時,文書ID,種類,内容,連なりの値"_s);
        QVERIFY2(lines[1].startsWith(u"2,"_s) && lines[1].contains(u",1,登録,"_s) && lines[1].contains(u"山田商事"_s),
                 qPrintable(lines[1]));

        auto *from = page->findChild<QDateEdit *>(u"historyFrom"_s);
        // Tomorrow lies after the end of the period, which was left as the page set it, so the
        // search is answered with a message.
        from->setDate(QDate::currentDate().addDays(1));
        QTest::mouseClick(test::buttonWithText(page, u"検索"_s), Qt::LeftButton);
        QTRY_VERIFY(test::openDialog(&window));
        QCOMPARE(test::dialogText(test::openDialog(&window), u"dialogMessage"_s), u"期間の始まりが終わりより後になっています。"_s);
        test::answerDialog(&window, u"OK"_s);
        QTest::mouseClick(test::buttonWithText(page, u"閉じる"_s), Qt::LeftButton);
        // A page that was only hidden would still be found here, so this waits until it is
        // destroyed.
        QTRY_VERIFY(!window.findChild<ChangeHistoryView *>());
    }

    // "要件の確認" opens the store's report, checked then; Escape closes it.
    void theRequirementsPageReportsTheStore()
    {
        test::TestDataRoot root;
        QTemporaryDir sources;
        test::registerDocument(test::writeSourceFile(sources.path(), u"請求書.pdf"_s), {test::SampleTab {u"山田商事"_s}});
        QMainWindow window;
        window.setCentralWidget(new CompanyView);
        window.resize(1280, 900);
        window.show();
        QTest::mouseClick(test::buttonWithText(&window, u"要件の確認"_s), Qt::LeftButton);
        RequirementsView *page = nullptr;
        QTRY_VERIFY((page = window.findChild<RequirementsView *>()) && page->isVisible());
        // The page can be visible before its report is in it, so the text is read only after this
        // wait.
        QTRY_VERIFY(!page->html().isEmpty());
        // Ideographic spaces (U+3000) are turned into ordinary ones, so the expected phrases can
        // be written with a plain space. The store has one document and no backup, which gives 記録
        // 1件 and the backup line that asks for attention.
        const QString shown = page->findChild<QTextBrowser *>(u"requirementsReport"_s)->toPlainText().replace(u'\u3000', u' ');
        QVERIFY2(shown.contains(u"記録 1件"_s) && shown.contains(u"訂正・削除の履歴 満たしています"_s)
                     && shown.contains(u"バックアップ 確認が必要です"_s),
                 qPrintable(shown));
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_VERIFY(!window.findChild<RequirementsView *>());
    }

    // With an authority set, the screen gets a time stamp on a press and shows the newest one, also
    // when it is opened again; an authority that is down is a message and nothing more. The
    // settings page shows the authority the store trusts from the first token on.
    void aTimeStampIsTakenOnAPress()
    {
        test::TestDataRoot root;
        QTemporaryDir sources;
        test::LocalTimeStampAuthority authority;
        QVERIFY(authority.started());
        test::registerDocument(test::writeSourceFile(sources.path(), u"請求書.pdf"_s), {test::SampleTab()});
        // A default argument is evaluated at each call, so every call without a page makes a new
        // CompanyView. The window takes ownership of it.
        const auto open = [](QMainWindow &window, QWidget *page = new CompanyView) {
            window.setCentralWidget(page);
            window.resize(1280, 900);
            window.show();
        };
        {
            // Both windows live in a block of their own and are gone before an authority is
            // configured. A page built while none is set has no button for taking a stamp.
            QMainWindow window;
            open(window);
            QVERIFY(!test::buttonWithText(&window, u"タイムスタンプを取得"_s));
            QMainWindow settings;
            open(settings, new SettingsView);
            // Without an authority set or recorded, only what a stamp counts for is said.
            QTRY_VERIFY(!settings.findChild<QLabel *>(u"timestampAuthority"_s)->isVisible());
            QVERIFY(settings.findChild<QLabel *>(u"timestampLawNote"_s)->isVisible());
        }
        // The same authority at an address whose answer is no time stamp token. It is configured
        // before the window is made, because the page built above without an authority had no
        // button to press.
        test::LocalTimeStampAuthority::configure(authority.url(u"/garbage"_s), authority.caFile());
        QMainWindow window;
        open(window);
        auto *line = window.findChild<QLabel *>(u"timestampLine"_s);
        QVERIFY(!line->isVisible());
        QTest::mouseClick(test::buttonWithText(&window, u"タイムスタンプを取得"_s), Qt::LeftButton);
        QTRY_VERIFY(test::openDialog(&window));
        QVERIFY2(test::dialogText(test::openDialog(&window), u"dialogMessage"_s).contains(u"RFC 3161 の形式ではありません"_s),
                 qPrintable(test::dialogText(test::openDialog(&window), u"dialogMessage"_s)));
        test::answerDialog(&window, u"OK"_s);
        // The failed attempt leaves the line hidden, as it was before the press.
        QVERIFY(!line->isVisible());

        // The window stays open, so the page has to take the new address at the press and not hold
        // on to the one it was built with.
        test::LocalTimeStampAuthority::configure(authority.url(), authority.caFile());
        QTest::mouseClick(test::buttonWithText(&window, u"タイムスタンプを取得"_s), Qt::LeftButton);
        // Success shows in the line itself. The request goes to the local authority and back, so
        // the wait is longer than the default.
        QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), 20000);
        QVERIFY2(line->text().startsWith(u"最終タイムスタンプ："_s) && line->text().contains(u"（CN=Test TSA、シリアル "_s)
                     && line->text().endsWith(u"、ポリシー 1.2.3.4.1）"_s),
                 qPrintable(line->text()));
        QMainWindow settings;
        open(settings, new SettingsView);
        auto *trusted = settings.findChild<QLabel *>(u"timestampAuthority"_s);
        // The authority is known from the token just taken, while its accreditation stays
        // unconfirmed until the user records one.
        QTRY_COMPARE(trusted->text(), u"CN=Test TSA（認定：確認できません）"_s);

        // The accreditation is the user's word, recorded with the service's name; an empty name
        // answers nothing.
        QTest::mouseClick(test::buttonWithText(&settings, u"認定を記録"_s), Qt::LeftButton);
        QLineEdit *name = nullptr;
        QTRY_VERIFY((name = settings.findChild<QLineEdit *>(u"overlayField"_s)) != nullptr);
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(settings.findChild<QLineEdit *>(u"overlayField"_s));
        test::typeText(name, u"テスト認定サービス"_s);
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(trusted->text(), u"CN=Test TSA（認定：テスト認定サービス（利用者が記録））"_s);
        // The accreditation is written as a record in the history. Exactly one also shows that the
        // Return on the empty field wrote nothing.
        QCOMPARE(test::queryInteger(u"SELECT count(*) FROM document_history WHERE kind = 'timestampAccreditation'"_s), 1);

        // A change of authority is asked first; "いいえ" changes nothing.
        QTest::mouseClick(test::buttonWithText(&settings, u"時刻認証局の変更"_s), Qt::LeftButton);
        QTRY_VERIFY(test::openDialog(&settings));
        test::answerDialog(&settings, u"いいえ"_s);
        // After いいえ no state changes that could be waited for. The pause gives a wrong change time
        // to arrive, and the single authority recorded with the first token must still be the only
        // row.
        QTest::qWait(200);
        QCOMPARE(test::queryInteger(u"SELECT count(*) FROM document_history_timestamp_authorities"_s), 1);

        // The first windows are still open, so their labels give the expected texts. The new pages
        // took no stamp themselves and have to get the same words from what was stored.
        QMainWindow again;
        open(again);
        QTRY_COMPARE(again.findChild<QLabel *>(u"timestampLine"_s)->text(), line->text());
        QMainWindow settingsAgain;
        open(settingsAgain, new SettingsView);
        QTRY_COMPARE(settingsAgain.findChild<QLabel *>(u"timestampAuthority"_s)->text(), trusted->text());
    }

    // The settings page: a section for each thing set, with its title and a line of help; the
    // information screen keeps to the program and its history. A reading limit is stored as it
    // is changed, within its range, and the next reading takes it.
    void settingsHaveAPageOfTheirOwn()
    {
        test::TestDataRoot root;
        QMainWindow window;
        window.setCentralWidget(new SettingsView);
        window.resize(1280, 900);
        window.show();
        QStringList titles;
        for (const QString &name : {u"intakeSection"_s, u"mailSection"_s, u"registerSection"_s, u"timestampSection"_s, u"readingSection"_s}) {
            auto *section = window.findChild<QWidget *>(name);
            QVERIFY2(section, qPrintable(name));
            // Every section uses the names sectionTitle and sectionHelp, so they are searched for
            // within the section. A search from the window could return the label of another
            // section.
            titles << section->findChild<QLabel *>(u"sectionTitle"_s)->text();
            QVERIFY(!section->findChild<QLabel *>(u"sectionHelp"_s)->text().isEmpty());
        }
        // The extra parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE(titles, (QStringList {u"取り込みフォルダ"_s, u"メール取り込み"_s, u"適格請求書発行事業者の公表データ"_s, u"時刻認証局（タイムスタンプ）"_s, u"読み取り"_s}));
        QVERIFY(window.findChild<QWidget *>(u"intakeFolderRow"_s) && window.findChild<QWidget *>(u"invoiceRegisterRow"_s));

        auto *pages = window.findChild<QSpinBox *>(u"pageLimit"_s);
        QCOMPARE(pages->value(), ReadingLimits().pageLimit);
        // With everything selected, the typed digits replace the old value and are not added to
        // it.
        pages->selectAll();
        QTest::keyClicks(pages, u"250"_s);
        QCOMPARE(ReadingLimits::fromSettings().pageLimit, ReadingLimits().pageLimit); // not on each key
        // Return ends the typing and 250 is stored. The Down key is a finished step of its own and
        // is stored at once: 250 - 1 = 249.
        QTest::keyClick(pages, Qt::Key_Return);
        QCOMPARE(ReadingLimits::fromSettings().pageLimit, 250);
        QTest::keyClick(pages, Qt::Key_Down);
        QCOMPARE(ReadingLimits::fromSettings().pageLimit, 249);
        // A value past the range in the file (edited by hand) is shown and used within it.
        QSettings(root.file(u"settings.ini"_s), QSettings::IniFormat).setValue(u"reading/pageLimit"_s, 99999);
        // A new page is built, so that its box is filled from the edited file.
        QMainWindow again;
        again.setCentralWidget(new SettingsView);
        again.show();
        // 99999 comes out as 5000, the top of the range, both in the box and from fromSettings.
        // The two must agree, or the page would show a limit other than the one the next reading
        // takes.
        QCOMPARE(again.findChild<QSpinBox *>(u"pageLimit"_s)->value(), 5000);
        QCOMPARE(ReadingLimits::fromSettings().pageLimit, 5000);

        QMainWindow information;
        information.setCentralWidget(new CompanyView);
        information.show();
        for (const QString &moved : {u"intakeFolderRow"_s, u"invoiceRegisterRow"_s, u"timestampAuthorityRow"_s})
            QVERIFY2(!information.findChild<QWidget *>(moved), qPrintable(moved));
    }

    // A mailbox set on the settings page: wrong values said and not kept, plain text only after a
    // warning, a certificate of no known CA trusted once its fingerprint is accepted, the password
    // kept for the run (no keyring here) and never written; the mails then land in the inbox.
    void aMailboxIsSetOnTheSettingsPage()
    {
        // Nothing listens at this bus address, so no keyring is reached even on a machine that has
        // one. It is set before the page is made and stays set for the rest of the process.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        test::TestDataRoot root;
        test::LocalImapServer server;
        QVERIFY2(server.failure().isEmpty(), qPrintable(server.failure()));
        // Delivered before the first connection. It is the only mail, which is why one new message
        // is expected at the end.
        server.deliver("From: seikyu@example.jp\r\nSubject: invoice\r\n\r\nbody\r\n");
        QMainWindow window;
        window.setCentralWidget(new SettingsView);
        window.resize(1280, 900);
        window.show();
        const auto edit = [&](const QString &name) { return window.findChild<QLineEdit *>(name); };
        auto *save = window.findChild<QPushButton *>(u"saveMailButton"_s);

        // Pressed before anything is typed, then with a server name that is more than one.
        for (const auto &[server, words] : {std::pair(QString(), u"サーバー名を入力してください"_s),
                                            std::pair(u"127.0.0.1/x"_s, u"サーバー名に使えない文字"_s)}) {
            // Inside the loop, server is the text from the pair and hides the IMAP server of the
            // same name.
            edit(u"mailServer"_s)->setText(server);
            QTest::mouseClick(save, Qt::LeftButton);
            QTRY_VERIFY(test::openDialog(&window));
            QVERIFY(test::dialogText(test::openDialog(&window), u"dialogMessage"_s).contains(words));
            QVERIFY(test::answerDialog(&window, u"OK"_s));
            QVERIFY(!MailSettings::load().configured());
            // The first round runs with the user name still empty and is answered about the server
            // name. From the second round on the box is filled, and it stays so for the rest of
            // the test.
            edit(u"mailUser"_s)->setText(test::LocalImapServer::user());
        }

        edit(u"mailServer"_s)->setText(u"127.0.0.1"_s);
        auto *tls = window.findChild<QComboBox *>(u"mailTls"_s);
        // The entry is chosen by position, so a new order in the list changes what is tested: 2 is
        // the one that brings the warning about 暗号化なし, and 0 goes with the server's TLS port
        // below.
        tls->setCurrentIndex(2);
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(test::openDialog(&window));
        QCOMPARE(test::dialogText(test::openDialog(&window), u"dialogTitle"_s), u"暗号化なし"_s);
        QVERIFY(test::answerDialog(&window, u"いいえ"_s));
        QVERIFY(!MailSettings::load().configured());

        tls->setCurrentIndex(0);
        window.findChild<QSpinBox *>(u"mailPort"_s)->setValue(server.tlsPort());
        edit(u"mailPassword"_s)->setText(QString::fromLatin1(test::LocalImapServer::password()));
        QTest::mouseClick(save, Qt::LeftButton);
        // The password box is emptied by the save itself, before the connection has given an
        // answer.
        QVERIFY(edit(u"mailPassword"_s)->text().isEmpty());
        auto *status = window.findChild<QLabel *>(u"mailStatus"_s);
        // The connection stops at the certificate, which comes from no known CA, and the status
        // says so. The button that offers to trust it is visible from then on.
        QTRY_VERIFY_WITH_TIMEOUT(status->text().contains(u"証明書"_s), 20000);

        auto *certificate = window.findChild<QPushButton *>(u"mailCertificateButton"_s);
        QVERIFY(certificate->isVisible());
        QTest::mouseClick(certificate, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(test::openDialog(&window), 20000);
        const QString question = test::dialogText(test::openDialog(&window), u"dialogMessage"_s);
        QVERIFY2(question.contains(u"CN=127.0.0.1"_s) && question.contains(u"SHA-256："_s), qPrintable(question));
        QVERIFY(test::answerDialog(&window, u"はい"_s));
        // After はい the mail is fetched with no second press on save. The password box has been
        // empty since the save, so the password must have been kept in memory for this.
        QTRY_VERIFY_WITH_TIMEOUT(status->text().contains(u"新着 1 通"_s), 20000);
        QVERIFY2(status->text().contains(u"キーリングがないため"_s), qPrintable(status->text()));
        // What the user accepted is stored with the settings, and the page shows the same
        // fingerprint as the stored one.
        QVERIFY(!MailSettings::load().pinnedKey.isEmpty());
        QVERIFY(window.findChild<QLabel *>(u"mailTrustedCertificate"_s)->text().contains(MailSettings::load().fingerprint));
        QCOMPARE(QDir(DataFolders::mailInbox()).entryList(QDir::Files).size(), 1);
        // The file is read as raw bytes after everything has been saved, so the password would be
        // found under whatever key it stood.
        QFile settings(root.file(u"settings.ini"_s));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(!settings.readAll().contains(test::LocalImapServer::password()));
    }
};

// Supplies the main with the application object that widgets need. initTestCase runs once before
// the first test, and theLinkOpensOnlyWhereItCan_data is called for its rows and not run as a
// test.
QTEST_MAIN(TestCompanyView)
#include "tst_company_view.moc"
