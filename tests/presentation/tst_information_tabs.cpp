/*
 * Drives the tabbed document panels of the add and edit screens with real mouse, key and wheel
 * events, and checks that the widgets and the form's record stay in step. A test usually marks a
 * file as chosen in the form, shows a panel built on that form in a main window, acts on it, then
 * compares tab bar, fields and record. The forms outlive the window that shows them, and init()
 * and cleanup() give every test its own set. The last test also registers a document, so that the
 * supplier dialog has names to list.
 */
#include "presentation/forms/supplier_select_dialog.h"
#include "presentation/ui_kit/user_action.h"
#include "presentation/view/file_add_area/file_add_parameter_view.h"
#include "presentation/view/file_edit_area/file_edit_parameter_view.h"
#include "support/sample_documents.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"

#include <QLineEdit>
#include <QWheelEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QMainWindow>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

namespace {

// Labels in bar order, so one comparison covers the number of tabs, their order and their text.
QStringList tabLabels(QTabBar *bar)
{
    QStringList labels;
    for (int i = 0; i < bar->count(); ++i)
        labels << bar->tabText(i);
    return labels;
}

// Looked up anew at each call, so comparing the result with an earlier pointer shows whether the
// box was rebuilt. The panel must contain a TextBox of this name, since the result is dereferenced
// at once.
QLineEdit *supplierEntry(QWidget *panel)
{
    return panel->findChild<TextBox *>(u"supliersName"_s)->entry();
}

// Brings the form to the state of a chosen file. The record is copied, changed and handed back
// whole through replace(), so a panel already on screen takes it up too. Only the name is set;
// nothing is written at that path.
void chooseFile(RegistrationForm &form)
{
    FileInformationCreate chosen = form.record();
    chosen.isEditing = true;
    chosen.physicalFile.originalFilename = PhysicalFileOriginalFilename(u"/home/sato/請求書.pdf"_s);
    form.replace(chosen);
}

} // namespace

class TestInformationTabs : public QObject
{
    Q_OBJECT
    std::optional<TestDataRoot> root;
    // Optional, so cleanup() can destroy it ahead of the forms its panel was built on.
    std::optional<QMainWindow> window;
    std::optional<RegistrationForm> registration;
    std::optional<EditForm> editing;

    // Shows a new panel as the window's central widget. The window owns the panel, and emplace()
    // destroys an earlier window along with its panel, so the returned pointer is good only until
    // the next call or cleanup().
    template<typename Panel, typename Form>
    Panel *showPanel(Form &form)
    {
        window.emplace();
        auto *panel = new Panel(form);
        window->setCentralWidget(panel);
        window->resize(1280, 900);
        window->show();
        return panel;
    }

private Q_SLOTS:
    void init()
    {
        root.emplace();
        registration.emplace();
        editing.emplace();
    }
    void cleanup()
    {
        // Reverse order of use: the window and its panel go before the forms, and the data root
        // goes last.
        window.reset();
        registration.reset();
        editing.reset();
        root.reset();
    }

    void aFreshPanelWaitsForAFile()
    {
        // Shown before a file is chosen, so the second half proves that a panel on screen enables
        // itself when the record is replaced.
        auto *panel = showPanel<FileAddParameterView>(*registration);
        QCOMPARE(tabLabels(panel->tabBar()), QStringList {u"文書1"_s});
        QVERIFY(!supplierEntry(panel)->isEnabled());
        QVERIFY(!buttonWithText(panel, u"文書タブを追加"_s)->isEnabled());
        QVERIFY(!buttonWithText(panel, u"取引先の選択"_s)->isEnabled());

        chooseFile(*registration);
        QVERIFY(supplierEntry(panel)->isEnabled());
        QVERIFY(buttonWithText(panel, u"文書タブを追加"_s)->isEnabled());
        QVERIFY(buttonWithText(panel, u"取引先の選択"_s)->isEnabled());
    }

    void tabsAreAddedUpToFiveAndRemovedFromTheEnd()
    {
        chooseFile(*registration);
        auto *panel = showPanel<FileAddParameterView>(*registration);
        // The panel starts with one tab, so four clicks reach the limit of five and the fifth must
        // add nothing.
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(buttonWithText(panel, u"文書タブを追加"_s), Qt::LeftButton);
        QCOMPARE(tabLabels(panel->tabBar()),
                 QStringList({u"文書1"_s, u"文書2"_s, u"文書3"_s, u"文書4"_s, u"文書5"_s}));
        QCOMPARE(panel->tabBar()->currentIndex(), 4);
        QCOMPARE(registration->record().archives.size(), 5);

        // The button is searched for again before each click because it sits on whichever tab is
        // last. Two removals take five tabs to three, leaving index 2 current.
        QTest::mouseClick(buttonWithText(panel, u"タブの削除"_s), Qt::LeftButton);
        QTest::mouseClick(buttonWithText(panel, u"タブの削除"_s), Qt::LeftButton);
        QCOMPARE(panel->tabBar()->count(), 3);
        QCOMPARE(panel->tabBar()->currentIndex(), 2);
        QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(0).center());
        QVERIFY(!buttonWithText(panel, u"タブの削除"_s)); // only the last tab has it
    }

    // The fields are made once: another tab, or the record replaced around what is being typed,
    // shows in the same boxes, and the focus and the cursor stay where the user left them.
    void theFieldsStayWhileTheRecordChanges()
    {
        chooseFile(*registration);
        auto *panel = showPanel<FileAddParameterView>(*registration);
        QLineEdit *supplier = supplierEntry(panel);
        window->activateWindow();
        // QApplication::focusWidget() reports a widget only while a window of the program is
        // active, so the focus check below depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&*window));
        supplier->setFocus();
        typeText(supplier, u"山田商事"_s);
        // Typing leaves the cursor at 4, the end of the text. Position 2 is one that refilling the
        // box with setText() would not keep.
        supplier->setCursorPosition(2);
        // Copied after the typing, so it already carries the supplier; the amount is the only
        // difference the panel has to show.
        FileInformationCreate suggested = registration->record();
        suggested.archives.first().archivesMoney = ArchivesMoney(5500);
        registration->replace(suggested);
        QCOMPARE(panel->findChild<TextBox *>(u"money"_s)->text(), u"5500"_s);
        QCOMPARE(supplierEntry(panel), supplier);
        QCOMPARE(QApplication::focusWidget(), supplier);
        QCOMPARE(supplier->cursorPosition(), 2);

        QTest::mouseClick(buttonWithText(panel, u"文書タブを追加"_s), Qt::LeftButton);
        // Same box, other record: the pointer is unchanged while the text is now that of the new,
        // empty tab.
        QCOMPARE(supplierEntry(panel), supplier);
        QCOMPARE(supplier->text(), QString());
        QCOMPARE(panel->findChild<TextBox *>(u"money"_s)->text(), QString());
    }

    void valuesSurviveSwitchingTabs()
    {
        chooseFile(*registration);
        auto *panel = showPanel<FileAddParameterView>(*registration);
        typeText(supplierEntry(panel), u"山田商事"_s);
        QTest::mouseClick(buttonWithText(panel, u"文書タブを追加"_s), Qt::LeftButton);
        QCOMPARE(supplierEntry(panel)->text(), QString());
        QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(0).center());
        QCOMPARE(supplierEntry(panel)->text(), u"山田商事"_s);
        QCOMPARE(panel->rememberedIndex(), 1); // chosen by hand: a redraw goes back to the last tab
        // The highlight is on index 0 after the click, but the remembered index is still that of
        // the added tab, so redrawing moves it from 0 to 1.
        panel->redraw();
        QCOMPARE(panel->tabBar()->currentIndex(), 1);
    }

    // Whatever moves the current tab, what is typed next lands in the record of the highlighted tab.
    void everyTabInputShowsTheHighlightedRecord_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("expectedTab"); // -1: wherever the style's wheel goes, as long as it agrees
        // Each row starts with three tabs and index 2 current, so an expected 2 means the input
        // must not move the tab. Ctrl+Tab wraps from 2 to 0, while Ctrl+Shift+Tab steps back to 1.
        QTest::newRow("click on a tab") << u"click tab 1"_s << 0;
        QTest::newRow("click on the empty strip") << u"click empty"_s << 2;
        QTest::newRow("double click on the empty strip") << u"double click empty"_s << 2;
        QTest::newRow("right click on a tab") << u"right click tab 1"_s << 2;
        QTest::newRow("middle click on a tab") << u"middle click tab 1"_s << 2;
        QTest::newRow("wheel over the strip") << u"wheel"_s << -1;
        QTest::newRow("arrow key on the strip") << u"left arrow"_s << 1;
        QTest::newRow("Ctrl+Tab in a field") << u"ctrl tab"_s << 0;
        QTest::newRow("Ctrl+Shift+Tab in a field") << u"ctrl shift tab"_s << 1;
    }
    void everyTabInputShowsTheHighlightedRecord()
    {
        QFETCH(QString, input);
        QFETCH(int, expectedTab);
        chooseFile(*registration);
        auto *panel = showPanel<FileAddParameterView>(*registration);
        QTest::mouseClick(buttonWithText(panel, u"文書タブを追加"_s), Qt::LeftButton);
        QTest::mouseClick(buttonWithText(panel, u"文書タブを追加"_s), Qt::LeftButton);
        QTabBar *bar = panel->tabBar();
        QCOMPARE(bar->currentIndex(), 2);
        const QPoint firstTab = bar->tabRect(0).center();
        // A point 60 pixels beyond the last tab; the check after it makes sure this is still on
        // the bar, or the click would prove nothing.
        const QPoint empty(bar->tabRect(2).right() + 60, firstTab.y());
        QVERIFY(bar->rect().contains(empty));

        if (input == u"click tab 1")
            QTest::mouseClick(bar, Qt::LeftButton, {}, firstTab);
        else if (input == u"click empty")
            QTest::mouseClick(bar, Qt::LeftButton, {}, empty);
        else if (input == u"double click empty")
            QTest::mouseDClick(bar, Qt::LeftButton, {}, empty);
        else if (input == u"right click tab 1")
            QTest::mouseClick(bar, Qt::RightButton, {}, firstTab);
        else if (input == u"middle click tab 1")
            QTest::mouseClick(bar, Qt::MiddleButton, {}, firstTab);
        else if (input == u"wheel") {
            // An angle of 120 is one notch of an ordinary wheel, in eighths of a degree.
            QWheelEvent wheel(QPointF(firstTab), bar->mapToGlobal(QPointF(firstTab)), {}, QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &wheel);
        } else if (input == u"left arrow") {
            bar->setFocus();
            QTest::keyClick(bar, Qt::Key_Left);
        } else if (input == u"ctrl tab") {
            // Sent to the field rather than the bar, as the shortcut has to work while the user is
            // typing.
            QTest::keyClick(supplierEntry(panel), Qt::Key_Tab, Qt::ControlModifier);
        } else if (input == u"ctrl shift tab") {
            // Qt reports Shift+Tab as Key_Backtab, so Key_Tab with the Shift modifier would not
            // match a real key press.
            QTest::keyClick(supplierEntry(panel), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        }
        // Lets events queued by the input run before the state is checked.
        QCoreApplication::processEvents();

        if (expectedTab >= 0)
            QCOMPARE(bar->currentIndex(), expectedTab);
        // Exactly one page may exist, so no page of the earlier tab is left beside the current
        // one.
        QCOMPARE(panel->findChildren<QWidget *>(u"archiveTab"_s).size(), 1);
        QVERIFY(UserAction::takeFailures().isEmpty());
        typeText(supplierEntry(panel), u"入力先"_s);
        for (int number = 1; number <= 3; ++number) {
            const auto &supplier = registration->archive(number).archivesSupliersName;
            // Both sides are booleans: the highlighted tab's record must hold the text and the
            // other two must not. With index 0 current, only archive(1) may have it. An unset
            // supplier counts as not having it.
            QCOMPARE(supplier && supplier->value() == u"入力先"_s, number == bar->currentIndex() + 1);
        }
    }

    void aTrashedDocumentCannotBeEditedButTabsCanBeRemoved()
    {
        FileInformationUpdate loaded = FileInformationUpdate::startingForm();
        // Editing is on, so the disabled fields below can only come from the trash flag.
        loaded.isEditing = true;
        loaded.electricFile.isTrash = ElectricFileIsTrash(1);
        loaded.archives.append(Archive::numbered(2));
        editing->replace(loaded);
        auto *panel = showPanel<FileEditParameterView>(*editing);
        QCOMPARE(panel->tabBar()->currentIndex(), 0);
        // Goes to the second and last tab, the one that carries the delete button.
        QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(1).center());
        QVERIFY(!supplierEntry(panel)->isEnabled());
        QVERIFY(!buttonWithText(panel, u"取引先の選択"_s)->isEnabled());
        QTest::mouseClick(buttonWithText(panel, u"タブの削除"_s), Qt::LeftButton);
        QCOMPARE(editing->record().archives.size(), 1);
    }

    void theSupplierDialogChoosesRemovesAndDismisses()
    {
        QTemporaryDir sources;
        // One document with three records, one supplier each; the dialog is expected to list them
        // in this order.
        registerDocument(writeSourceFile(sources.path(), u"a.pdf"_s), {{u"山田商事"_s}, {u"鈴木物産"_s}, {u"佐藤"_s}});
        chooseFile(*registration);
        auto *panel = showPanel<FileAddParameterView>(*registration);

        // Clicks the button and waits for the dialog to appear under the window. If it never does,
        // the result is null, so callers verify it before use.
        const auto openDialog = [&]() -> SupplierSelectDialog * {
            QTest::mouseClick(buttonWithText(panel, u"取引先の選択"_s), Qt::LeftButton);
            SupplierSelectDialog *dialog = nullptr;
            QTest::qWaitFor([&] { return (dialog = window->findChild<SupplierSelectDialog *>()) != nullptr; });
            return dialog;
        };
        // The bullet and two spaces are part of each button's text, so expected names include
        // them.
        const auto names = [](SupplierSelectDialog *dialog) {
            QStringList shown;
            for (QPushButton *line : dialog->findChildren<QPushButton *>(u"supplierName"_s))
                shown << line->text();
            return shown;
        };

        SupplierSelectDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(names(dialog), QStringList({u"●  山田商事"_s, u"●  鈴木物産"_s, u"●  佐藤"_s}));
        // Index 1 is the second line, 鈴木物産, as the remove buttons follow the order of the names.
        QTest::mouseClick(dialog->findChildren<QToolButton *>(u"removeSupplier"_s).at(1), Qt::LeftButton);
        // Retried, since the list need not be updated by the time the click returns.
        QTRY_COMPARE(names(dialog), QStringList({u"●  山田商事"_s, u"●  佐藤"_s}));
        QVERIFY(buttonWithText(dialog, u"●  佐藤"_s));
        QTest::mouseClick(buttonWithText(dialog, u"●  佐藤"_s), Qt::LeftButton);
        QTRY_COMPARE(supplierEntry(panel)->text(), u"佐藤"_s);
        // Choosing a name has to reach the record of tab 1 as well as the box on screen.
        QCOMPARE(registration->archive(1).archivesSupliersName->value(), u"佐藤"_s);

        dialog = openDialog();
        QVERIFY(dialog);
        // Opened a second time, the dialog still lacks the removed supplier, so the removal was
        // more than a change to the first dialog's list.
        QCOMPARE(names(dialog), QStringList({u"●  山田商事"_s, u"●  佐藤"_s}));
        // A click near the dialog's corner, away from its buttons, closes it without a choice, and
        // the supplier picked before stays.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!window->findChild<SupplierSelectDialog *>());
        QCOMPARE(supplierEntry(panel)->text(), u"佐藤"_s);
    }
};

// Widgets need a QApplication, which this macro creates when QtWidgets is in use.
QTEST_MAIN(TestInformationTabs)
#include "tst_information_tabs.moc"
