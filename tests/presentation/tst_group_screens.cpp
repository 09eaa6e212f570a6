/*
 * Tests the group screens with real widgets against a fresh data folder, checking both what is
 * shown and what the database holds. init builds a window and two groups; a test then registers
 * documents, opens a page in the window and acts by clicks, keys or the page's own handlers.
 * Loading and storing finish later than the call that starts them, so results are polled or
 * awaited as tasks before they are compared. The rules that turn a drop into a move are checked by
 * calling dropMove directly with a table of positions.
 */
#include "infrastructure/database/connection_registry.h"
#include "presentation/view/file_edit_area/file_edit_area_view.h"
#include "presentation/view/group/group_dialogs.h"
#include "presentation/view/group/group_management_view.h"
#include "presentation/view/group/group_select_view.h"
#include "support/await_task.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

// Makes TreePosition usable as a table column for addColumn and QFETCH. The macro has to stand at
// global scope, hence the qualified name.
Q_DECLARE_METATYPE(hozonix::TreePosition)

namespace {

// Joins id:group pairs so that one comparison covers all documents, trashed ones included.
// Documents 1 and 2 in groups 1 and 2 give "1:1 2:2"; group 0 means no group.
QString groupsOfDocuments()
{
    return queryText(u"SELECT group_concat(id || ':' || group_id, ' ') FROM electric_files"_s);
}

// One comparison of this list checks names, document counts and the order of the groups together.
QStringList namesShown(GroupManagementView *page)
{
    QStringList names;
    for (const GroupManagement &management : page->contents())
        names << management.group.name->value() + u'(' + QString::number(management.files.size()) + u')';
    return names;
}

} // namespace

class TestGroupScreens : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    std::optional<QTemporaryDir> sources;
    std::optional<QMainWindow> window;

    // Returns the id of the new document. By default it has no group and is not in the trash;
    // groups 1 and 2 are the ones init registers.
    qint64 document(const QString &supplier, qint64 group = 0, qint64 trash = 0)
    {
        return registerDocument(writeSourceFile(sources->path(), u"a.pdf"_s), {{supplier}}, group, trash);
    }

    // Waits until the page holds groups or its tree has a single top-level line, which is what a
    // failed load leaves. The outcome of the wait is not checked, so callers follow with a polled
    // comparison.
    GroupManagementView *openManagement()
    {
        auto *page = new GroupManagementView;
        FullPage::open(window->centralWidget(), page);
        QTest::qWaitFor([&] { return !page->contents().isEmpty() || page->tree()->topLevelItemCount() == 1; });
        return page;
    }

private Q_SLOTS:
    // The data folder must exist before groups are written to its database. Registering them one
    // after the other gives 案件Ａ id 1 and 案件Ｂ id 2, which the tests use as plain numbers.
    void init()
    {
        root.emplace();
        sources.emplace();
        window.emplace();
        window->setCentralWidget(new QWidget);
        window->resize(1280, 900);
        window->show();
        FileDataService().registGroups({GroupName(u"案件Ａ"_s)});
        FileDataService().registGroups({GroupName(u"案件Ｂ"_s)});
    }
    // The window goes first, so its pages are gone before the data folder they read from.
    void cleanup()
    {
        window.reset();
        root.reset();
    }

    // A list that cannot be read says why, not that there are no groups.
    void aFailedLoadIsShownInsteadOfNoGroups()
    {
        // Connections are closed before the file is overwritten, so the page has to open the
        // damaged file instead of using an old connection.
        ConnectionRegistry::instance().closeAll();
        QFile database(root->file(u"current\\db\\hozonix.db"_s));
        QVERIFY(database.open(QIODevice::ReadWrite));
        // Overwriting every byte also destroys the SQLite header: the file exists but cannot be
        // read as a database.
        QVERIFY(database.write(QByteArray(database.size(), char(0xab))) == database.size());
        database.close();

        auto *page = new GroupManagementView;
        FullPage::open(window->centralWidget(), page);
        QTRY_VERIFY(openDialog(&*window));
        const QString shown = dialogText(openDialog(&*window), u"dialogMessage"_s);
        QCOMPARE(dialogText(openDialog(&*window), u"dialogTitle"_s), u"エラー"_s);
        QTRY_COMPARE(page->tree()->topLevelItemCount(), 1);
        QCOMPARE(page->tree()->topLevelItem(0)->text(0), shown);
    }

    void draggingADocumentStoresItsNewGroupOnly()
    {
        const qint64 first = document(u"山田"_s, 1);
        const qint64 second = document(u"鈴木"_s, 1);
        auto *page = openManagement();
        QTRY_COMPARE(namesShown(page), QStringList({u"案件Ａ(2)"_s, u"案件Ｂ(0)"_s}));

        // The arguments are old item, old list, new item, new list. The second document moves to
        // the top of the first list, so the stored groups stay 1 and 1.
        awaitTask(page->_onItemReorder(1, 0, 0, 0)); // within its own list: order only
        QCOMPARE(groupsOfDocuments(), u"%1:1 %2:1"_s.arg(first).arg(second));
        QCOMPARE(page->contents()[0].files[0].electricFile.id->value(), second);

        // After the first move, item 0 of list 0 is the document in second, so that one gets group
        // 2.
        awaitTask(page->_onItemReorder(0, 0, 0, 1)); // into the other group: stored at once
        QCOMPARE(groupsOfDocuments(), u"%1:1 %2:2"_s.arg(first).arg(second));
        QCOMPARE(namesShown(page), QStringList({u"案件Ａ(1)"_s, u"案件Ｂ(1)"_s}));
    }

    // "解　除" far down a long list: the list is read again, and keeps its scroll position and the
    // chosen line.
    void aReloadKeepsTheScrollPositionAndTheChosenLine()
    {
        // Thirteen documents make the tree taller than its view, without which there is nothing to
        // scroll. The one to be released is registered last and sits at index 12.
        for (int i = 0; i < 12; ++i)
            document(u"山田"_s, 1);
        const qint64 released = document(u"外す"_s, 1);
        const qint64 chosen = document(u"選んだ"_s, 2);
        auto *page = openManagement();
        QTRY_COMPARE(namesShown(page), QStringList({u"案件Ａ(13)"_s, u"案件Ｂ(1)"_s}));
        GroupTree *tree = page->tree();
        QTreeWidgetItem *chosenRow = tree->topLevelItem(1)->child(0);
        tree->scrollToBottom();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(chosenRow).topLeft() + QPoint(2, 2));
        QScrollBar *bar = tree->verticalScrollBar();
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);
        QCOMPARE(tree->currentItem(), chosenRow);

        QTreeWidgetItem *row = tree->topLevelItem(0)->child(12);
        QTest::mouseClick(buttonWithText(tree->itemWidget(row, 0), u"解　除"_s), Qt::LeftButton);
        QTRY_COMPARE(namesShown(page), QStringList({u"案件Ａ(12)"_s, u"案件Ｂ(1)"_s}));
        QCOMPARE(queryInteger(u"SELECT group_id FROM electric_files WHERE id = %1"_s.arg(released)), 0);
        // The list is now one row shorter, so the old position may lie past the new end. With an
        // old value of 300 and a new maximum of 270, the bar must stand at 270.
        QCOMPARE(bar->value(), std::min(scrolled, bar->maximum()));
        QVERIFY(bar->value() > 0);
        // Compared by the key stored in the item, not by chosenRow, since that pointer may not
        // outlive a reload.
        QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toString(), u"document:%1"_s.arg(chosen));
    }

    // "編　集" renames the group in full width; the list shows the new name.
    void renamingAGroupStoresTheNormalisedName()
    {
        auto *page = openManagement();
        QTRY_COMPARE(namesShown(page).size(), 2);
        QTest::mouseClick(buttonWithText(page->tree()->itemWidget(page->tree()->topLevelItem(0), 0), u"編　集"_s),
                          Qt::LeftButton);
        GroupNameDialog *dialog = nullptr;
        // The assignment is part of the polled condition: the search repeats until the dialog
        // exists, and the pointer stays set for the lines below.
        QTRY_VERIFY((dialog = window->findChild<GroupNameDialog *>()) != nullptr);
        QCOMPARE(dialog->nameBox()->text(), u"案件Ａ"_s);
        dialog->nameBox()->selectAll();
        typeText(dialog->nameBox(), u"ｹﾝｾﾂ2024"_s);
        QTest::keyClick(dialog->nameBox(), Qt::Key_Return);
        QTRY_COMPARE(namesShown(page), QStringList({u"ケンセツ２０２４(0)"_s, u"案件Ｂ(0)"_s}));
        QCOMPARE(queryText(u"SELECT group_concat(name, ',') FROM (SELECT name FROM groups ORDER BY id)"_s),
                 u"ケンセツ２０２４,案件Ｂ"_s);
    }

    // "関連ファイル" on the edit screen lists the documents of the group, the trashed one marked, and
    // Escape returns to the edit screen.
    void theRelatedDocumentsPageListsTheGroup()
    {
        const qint64 id = document(u"山田"_s, 1);
        document(u"鈴木"_s, 1, 1);
        document(u"他の案件"_s, 2);
        FullPage::open(window->centralWidget(), new FileEditAreaView(id));
        FileEditAreaView *edit = nullptr;
        QTRY_VERIFY((edit = window->findChild<FileEditAreaView *>()) && edit->isEnabled()
                    && buttonWithText(edit, u"関連ファイル"_s)->isEnabled());
        QTest::mouseClick(buttonWithText(edit, u"関連ファイル"_s), Qt::LeftButton);
        QListWidget *list = nullptr;
        QTRY_VERIFY((list = window->findChild<QListWidget *>(u"groupFileList"_s)) && list->count() == 2);
        QVERIFY(list->item(0)->text().contains(u"山田"_s) || list->item(1)->text().contains(u"山田"_s));
        QVERIFY(list->item(0)->text().contains(u"鈴木"_s) || list->item(1)->text().contains(u"鈴木"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!window->findChild<QListWidget *>(u"groupFileList"_s));
        QVERIFY(window->findChild<FileEditAreaView *>());
        // edit was found before the related documents were opened, so the edit screen must survive
        // underneath that page and become enabled again.
        QTRY_VERIFY(edit->isEnabled());
    }

    // A position is list, then item; item -1 is the head of a list, and a default position is no
    // target. Expected moves read "list old->new" for a whole list and "item/list->item/list" for
    // a document.
    void dropsBecomeMoves_data()
    {
        QTest::addColumn<TreePosition>("dragged");
        QTest::addColumn<TreePosition>("target");
        QTest::addColumn<bool>("below");
        QTest::addColumn<QString>("move");
        QTest::newRow("list down below the last") << TreePosition {0, -1} << TreePosition {2, -1} << true << u"list 0->2"_s;
        QTest::newRow("list up onto the first") << TreePosition {2, -1} << TreePosition {0, -1} << false << u"list 2->0"_s;
        QTest::newRow("list onto its own place") << TreePosition {1, -1} << TreePosition {1, -1} << false << u"none"_s;
        // Above an item of list 1 means before list 1, where list 0 already stands, so there is no
        // move.
        QTest::newRow("list before the next one") << TreePosition {0, -1} << TreePosition {1, 3} << false << u"none"_s;
        QTest::newRow("document to another list") << TreePosition {0, 1} << TreePosition {1, 0} << true << u"1/0->1/1"_s;
        QTest::newRow("document onto a head") << TreePosition {0, 1} << TreePosition {2, -1} << false << u"1/0->0/2"_s;
        // Below item 2 would be index 3, but taking out item 0 shifts the others up by one, which
        // leaves index 2.
        QTest::newRow("document down its own list") << TreePosition {0, 0} << TreePosition {0, 2} << true << u"0/0->2/0"_s;
        QTest::newRow("document nowhere") << TreePosition {0, 0} << TreePosition {} << false << u"none"_s;
    }

    void dropsBecomeMoves()
    {
        QFETCH(TreePosition, dragged);
        QFETCH(TreePosition, target);
        QFETCH(bool, below);
        QFETCH(QString, move);
        const std::optional<DropMove> result = dropMove(dragged, target, below);
        QString text = u"none"_s;
        if (result && result->wholeList)
            text = u"list %1->%2"_s.arg(result->oldList).arg(result->newList);
        else if (result)
            text = u"%1/%2->%3/%4"_s.arg(result->oldItem).arg(result->oldList).arg(result->newItem).arg(result->newList);
        QCOMPARE(text, move);
    }

    void reorderingListsLastsUntilTheNextLoad()
    {
        auto *page = openManagement();
        QTRY_COMPARE(namesShown(page).size(), 2);
        page->_onListReorder(0, 1);
        QCOMPARE(namesShown(page), QStringList({u"案件Ｂ(0)"_s, u"案件Ａ(0)"_s}));
        awaitTask(page->_initData());
        QCOMPARE(namesShown(page), QStringList({u"案件Ａ(0)"_s, u"案件Ｂ(0)"_s}));
    }

    void deletingAGroupAfterAskingReleasesItsDocuments()
    {
        const qint64 kept = document(u"山田"_s, 1);
        // A trashed document still belongs to its group, so deleting the group must set it to 0 as
        // well.
        const qint64 trashed = document(u"捨てた"_s, 1, 1);
        auto *page = openManagement();
        QTRY_COMPARE(namesShown(page).size(), 2);
        QTest::mouseClick(buttonWithText(page->tree()->itemWidget(page->tree()->topLevelItem(0), 0), u"削　除"_s),
                          Qt::LeftButton);
        QTRY_VERIFY(openDialog(&*window));
        QCOMPARE(dialogText(openDialog(&*window), u"dialogMessage"_s), u"グループを削除してもよろしいですか？"_s);
        QVERIFY(answerDialog(&*window, u"はい"_s));
        QTRY_COMPARE(namesShown(page), QStringList({u"案件Ｂ(0)"_s}));
        QCOMPARE(groupsOfDocuments(), u"%1:0 %2:0"_s.arg(kept).arg(trashed));
    }

    void releasingAskNothingAndTheDocumentIsOfferedAgain()
    {
        const qint64 id = document(u"山田"_s, 2);
        auto *page = openManagement();
        QTRY_COMPARE(namesShown(page), QStringList({u"案件Ａ(0)"_s, u"案件Ｂ(1)"_s}));
        QTreeWidgetItem *row = page->tree()->topLevelItem(1)->child(0);
        QTest::mouseClick(buttonWithText(page->tree()->itemWidget(row, 0), u"解　除"_s), Qt::LeftButton);
        QTRY_COMPARE(namesShown(page), QStringList({u"案件Ａ(0)"_s, u"案件Ｂ(0)"_s}));
        QCOMPARE(groupsOfDocuments(), u"%1:0"_s.arg(id));

        QTest::mouseClick(buttonWithText(page->tree()->itemWidget(page->tree()->topLevelItem(0), 0), u"ファイル追加"_s),
                          Qt::LeftButton);
        GroupFileSelectDialog *choice = nullptr;
        QTRY_VERIFY((choice = window->findChild<GroupFileSelectDialog *>()));
        QCOMPARE(choice->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"案件Ａのファイル選択"_s);
        QTest::mouseClick(choice->findChild<QPushButton *>(u"documentOption"_s), Qt::LeftButton);
        QTRY_COMPARE(namesShown(page), QStringList({u"案件Ａ(1)"_s, u"案件Ｂ(0)"_s}));
        QCOMPARE(groupsOfDocuments(), u"%1:1"_s.arg(id));
    }

    void theNameDialogChecksAndNormalises()
    {
        // The task ends when the dialog is answered, so it is kept here and awaited last; awaiting
        // it now would wait for input this test has yet to give.
        auto asking = GroupRegistDialog::regist(window->centralWidget());
        GroupRegistDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<GroupRegistDialog *>()));
        // An empty name is refused and the dialog stays open, so the same pointer serves the
        // second try.
        QTest::mouseClick(buttonWithText(dialog, u"登録"_s), Qt::LeftButton);
        QCOMPARE(dialog->errorText(), u"グループ名を入力してください。"_s);
        typeText(dialog->nameBox(), u"ｹｯｻﾝ2025"_s);
        QTest::mouseClick(buttonWithText(dialog, u"登録"_s), Qt::LeftButton);
        QCOMPARE(awaitTask(std::move(asking)), std::optional<bool>(true));
        QCOMPARE(queryText(u"SELECT name FROM groups WHERE id = 3"_s), u"ケッサン２０２５"_s);
    }

    void theChoicePageReturnsTheHighlightedGroup()
    {
        auto choosing = GroupSelectView::choose(window->centralWidget());
        GroupSelectView *page = nullptr;
        QTRY_VERIFY((page = window->findChild<GroupSelectView *>()));
        QTRY_COMPARE(page->list()->count(), 2);
        QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {},
                          page->list()->visualItemRect(page->list()->item(1)).center());
        QCOMPARE(page->selectedTileIndex(), 1);
        QTest::mouseClick(buttonWithText(page, u"選　択"_s), Qt::LeftButton);
        const std::optional<Group> chosen = awaitTask(std::move(choosing));
        QVERIFY(chosen);
        QCOMPARE(chosen->name->value(), u"案件Ｂ"_s);
    }
};

QTEST_MAIN(TestGroupScreens)
#include "tst_group_screens.moc"
