/*
 * Runs the search screen from its conditions to its results: the notice with the count, the
 * exports and the index book, refused ranges, clearing, and the new search after a document is
 * closed. A test registers records, shows the page on a form it also holds itself, sets conditions
 * by typing or directly on that form, and presses a button. The outcome is read from the dialog or
 * snack bar, the grid's model, or the written file.
 */
#include "presentation/forms/search_form.h"
#include "presentation/ui_kit/snack_bar.h"
#include "presentation/view/file_edit_area/file_edit_area_view.h"
#include "presentation/view/search_area/new_search_view.h"
#include "presentation/view/search_area/search_fields.h"
#include "presentation/widgets/result_grid.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

class TestNewSearchView : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;
    std::optional<QMainWindow> window;
    std::optional<SearchForm> form;
    // Made by showPage() and owned by the window, so it is not to be used before that call or
    // after cleanup().
    NewSearchView *page = nullptr;

    NewSearchParameter &conditions() { return form->parameter(); }

    // Called after the records are registered, and after any conditions the boxes should show from
    // the start, because the page is built on the form here.
    void showPage()
    {
        window.emplace();
        page = new NewSearchView(*form);
        window->setCentralWidget(page);
        window->resize(1280, 900);
        window->show();
    }

    // Puts up to five records in one document, which keeps the number of registrations low. 101
    // records make 21 documents, the last with a single tab; 120 make 24; 0 makes none.
    void registerRecords(int records, const QString &supplier)
    {
        for (int done = 0; done < records; done += 5) {
            QList<SampleTab> tabs;
            for (int i = 0; i < std::min(5, records - done); ++i)
                tabs.append({supplier});
            registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), tabs);
        }
    }

    QString snackBarText()
    {
        auto *bar = window->findChild<SnackBar *>();
        return bar ? bar->findChild<QLabel *>(u"snackBarMessage"_s)->text() : QString();
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        sources.emplace();
        form.emplace();
    }
    void cleanup()
    {
        // The page works on the form, and both on the data folder, so they are taken down in that
        // order.
        window.reset();
        form.reset();
        root.reset();
    }

    void theNoticeTellsTheCountOrTheLimit_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("notice");
        QTest::newRow("none") << 0 << u"検索が終了しました。（該当件数は、0件です。）"_s;
        // The two sides of the limit: exactly 100 is still told as a count, and 101 is the first
        // to give the limit notice.
        QTest::newRow("100") << 100 << u"検索が終了しました。（該当件数は、100件です。）"_s;
        QTest::newRow("101") << 101 << u"検索結果の上限（100件）を超えました。　100件までを表示します。"_s;
    }

    void theNoticeTellsTheCountOrTheLimit()
    {
        QFETCH(int, records);
        QFETCH(QString, notice);
        registerRecords(records, u"山田商事"_s);
        showPage();
        QTest::mouseClick(buttonWithText(page, u"検　索"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"検索完了"_s);
        const QString told = dialogText(openDialog(&*window), u"dialogMessage"_s);
        // Only the start is compared, since the message may go on after the notice.
        QVERIFY2(told.startsWith(notice), qPrintable(told));
        QCOMPARE(page->grid()->model()->rowCount(), std::min(records, 100));
    }

    // Each holds every match of the conditions on the form, past the 100 the grid shows.
    void exportsWriteEveryMatch_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QByteArray>("start");
        // The CSV file begins with the UTF-8 byte order mark, followed by the heading of its first
        // column.
        QTest::newRow("CSV") << u"CSV出力"_s << u"山田商事.csv"_s << u"検索結果 120件をCSVファイルに書き出しました。"_s
                             << QByteArray("\xEF\xBB\xBFID,");
        // ZIP files begin with the letters PK. The 24 documents are the 120 matching records at
        // five to a document.
        QTest::newRow("with the files") << u"ファイルも出力"_s << u"山田商事.zip"_s
                                        << u"検索結果の文書 24件のファイルとCSVをZIPファイルに書き出しました。"_s
                                        << QByteArray("PK");
        QTest::newRow("handed over") << u"提出用データの作成"_s << u"提出用データ.zip"_s
                                     << u"提出用データを作成しました（記録 120件、文書 24件、ファイル 24個、タイムスタンプ 0個）。"_s
                                     << QByteArray("PK");
    }

    void exportsWriteEveryMatch()
    {
        QFETCH(QString, button);
        QFETCH(QString, file);
        QFETCH(QString, notice);
        QFETCH(QByteArray, start);
        registerRecords(120, u"山田商事"_s);
        // Records that do not match: had the export ignored the conditions, the notice would count
        // 125.
        registerRecords(5, u"鈴木物産"_s);
        showPage();
        // Part of the name is enough to match. The search button is not pressed, so the export has
        // to take its matches from the conditions, not from the grid.
        typeText(page->findChild<NewSearchTextBoxSuppliersName *>()->findChild<QLineEdit *>(), u"山田"_s);
        QTest::mouseClick(buttonWithText(page, button), Qt::LeftButton);
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visibleFileDialog()));
        const QString path = sources->filePath(file);
        answerFileDialog(dialog, path);
        QTRY_VERIFY(openDialog(&*window));
        const QString told = dialogText(openDialog(&*window), u"dialogMessage"_s);
        QVERIFY2(told.startsWith(notice), qPrintable(told));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray content = written.readAll();
        QVERIFY(content.startsWith(start));
        // One line end for the heading and one for each of the 120 records; had only the grid's
        // rows been written, there would be 101.
        if (file.endsWith(u".csv"_s))
            QCOMPARE(content.count("\r\n"), 1 + 120);
    }

    // The index book of the conditions is saved as a PDF: both parts of the matches, the
    // conditions said on each page; printing is offered after.
    void theIndexBookIsSavedAsPdf()
    {
        registerRecords(30, u"山田商事"_s);
        registerRecords(5, u"鈴木物産"_s);
        showPage();
        typeText(page->findChild<NewSearchTextBoxSuppliersName *>()->findChild<QLineEdit *>(), u"山田"_s);
        QTest::mouseClick(buttonWithText(page, u"索引簿"_s), Qt::LeftButton);
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visibleFileDialog()));
        const QString path = sources->filePath(u"索引簿"_s); // the extension is added
        answerFileDialog(dialog, path);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(dialogText(openDialog(&*window), u"dialogMessage"_s).contains(u"続けて印刷しますか"_s));
        QVERIFY(answerDialog(&*window, u"いいえ"_s));
        QProcess text;
        // Needs the pdftotext program on the path; "-" makes it write the text to standard output.
        text.start(u"pdftotext"_s, {path % u".pdf"_s, u"-"_s});
        QVERIFY(text.waitForFinished(30000) && text.exitCode() == 0);
        // Compatibility normalization turns full-width digits, brackets and colons into their
        // plain forms, so the texts below match whichever width was printed.
        const QString read = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        // The total stands once in each of the two parts, and 30 shows that the five other records
        // were left out.
        QCOMPARE(read.count(u"合計(30件)"_s), 2);
        QVERIFY2(read.contains(u"取引先:山田"_s) && !read.contains(u"鈴木"_s), qPrintable(read.left(500)));
    }

    void reversedRangesAreRefused_data()
    {
        QTest::addColumn<bool>("datesReversed");
        QTest::addColumn<bool>("amountsReversed");
        QTest::addColumn<QString>("message");
        QTest::newRow("dates") << true << false << u"取引日From/Toの入力に誤りがあります。"_s;
        QTest::newRow("amounts") << false << true << u"金額From/Toの入力に誤りがあります。"_s;
        // With both ranges reversed only one message is given, the one about the amounts.
        QTest::newRow("both") << true << true << u"金額From/Toの入力に誤りがあります。"_s;
        // From and To may be equal: 10 to 10 and 500 to 500 are valid ranges.
        QTest::newRow("equal bounds") << false << false << QString();
    }

    void reversedRangesAreRefused()
    {
        QFETCH(bool, datesReversed);
        QFETCH(bool, amountsReversed);
        QFETCH(QString, message);
        const auto date = [](int day) { return ArchivesTradingDate(QDateTime(QDate(2024, 1, day), QTime())); };
        conditions().tradingDateFrom = date(10);
        conditions().tradingDateTo = date(datesReversed ? 9 : 10);
        conditions().moneyFrom = ArchivesMoney(500);
        conditions().moneyTo = ArchivesMoney(amountsReversed ? 499 : 500);
        // The check is first called on its own, where no value means valid; then the same
        // conditions go through the button.
        QCOMPARE(NewSearchView::_myValidate(conditions()), message.isEmpty() ? std::nullopt : std::optional(message));

        showPage();
        QTest::mouseClick(buttonWithText(page, u"検　索"_s), Qt::LeftButton);
        // A valid search ends in a dialog. A refused one gives only the snack bar, and the missing
        // dialog shows that no search was completed.
        if (message.isEmpty()) {
            QTRY_VERIFY(openDialog(&*window));
        } else {
            QTRY_COMPARE(snackBarText(), message);
            QVERIFY(!openDialog(&*window));
        }
    }

    void halfWidthConditionsAreSearchedFullWidth()
    {
        registerRecords(1, u"カブシキガイシャＡＢＣ"_s);
        registerRecords(1, u"鈴木"_s);
        showPage();
        // Half-width kana write the voicing mark as a character of its own, so these 13 characters
        // have to match the 11 stored ones.
        typeText(page->findChild<NewSearchTextBoxSuppliersName *>()->entry(), u"ｶﾌﾞｼｷｶﾞｲｼｬABC"_s);
        QTest::mouseClick(buttonWithText(page, u"検　索"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(page->grid()->model()->rowCount(), 1);
        QCOMPARE(page->lastResult().results.first().suppliersName.value(), u"カブシキガイシャＡＢＣ"_s);
        QCOMPARE(conditions().suppliersName->value(), u"ｶﾌﾞｼｷｶﾞｲｼｬABC"_s); // the condition keeps what was typed
    }

    void clearingEmptiesConditionsAndResult()
    {
        registerRecords(2, u"山田"_s);
        conditions().suppliersName = ArchivesSuppliersName(u"山田"_s);
        conditions().isTrash = ElectricFileIsTrash(1);
        showPage();
        QCOMPARE(page->findChild<NewSearchTextBoxSuppliersName *>()->text(), u"山田"_s);
        // Changed directly on the form after the page was built with 1, so the search has to use
        // the form's present value to find the two records.
        conditions().isTrash = ElectricFileIsTrash(0);
        QTest::mouseClick(buttonWithText(page, u"検　索"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"OK"_s));
        QCOMPARE(page->grid()->model()->rowCount(), 2);

        // The same boxes show the cleared conditions.
        auto *supplier = page->findChild<NewSearchTextBoxSuppliersName *>();
        auto *trash = page->findChild<NewSearchCheckboxIsTrash *>()->findChild<QCheckBox *>();
        QTest::mouseClick(buttonWithText(page, u"条件クリア"_s), Qt::LeftButton);
        QCOMPARE(page->grid()->model()->rowCount(), 0);
        // The same pointer as before clearing: the box was emptied in place, not replaced, so
        // pointers held to it stay good.
        QCOMPARE(page->findChild<NewSearchTextBoxSuppliersName *>(), supplier);
        QCOMPARE(supplier->text(), QString());
        QVERIFY(!trash->isChecked());
        QVERIFY(!conditions().suppliersName);
    }

    void returningFromADocumentSearchesAgainWithoutANotice()
    {
        registerRecords(1, u"山田"_s);
        showPage();
        QTest::mouseClick(buttonWithText(page, u"検　索"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QVERIFY(answerDialog(&*window, u"OK"_s));
        // Added after the first search, so the grid can reach two rows only by searching again.
        registerRecords(1, u"鈴木"_s);

        ResultGrid *grid = page->grid();
        // An item view takes a double click only on the cell pressed last, so the cell is clicked
        // once beforehand.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 4)).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 4)).center());
        FileEditAreaView *edit = nullptr;
        QTRY_VERIFY((edit = window->findChild<FileEditAreaView *>()));
        QTest::mouseClick(buttonWithText(edit, u"キャンセル"_s), Qt::LeftButton);
        QTRY_COMPARE(grid->model()->rowCount(), 2);
        // Gives a late dialog time to appear; checking at once could pass too early.
        QTest::qWait(50);
        QVERIFY(!openDialog(&*window));
    }
};

QTEST_MAIN(TestNewSearchView)
#include "tst_new_search_view.moc"
