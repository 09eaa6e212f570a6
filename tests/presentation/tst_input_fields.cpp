/*
 * Checks the input fields of the registration, edit and search forms by typing and clicking in
 * them, then comparing what the widget shows with what the form's record or conditions hold. A
 * test starts with new forms and a shown window; place() puts a field on the window's page, and
 * bound() also ties it to a numbered record. Fields write into the form they were built with, so
 * results are read back from that form. form::validate() and form::save() take the page and act on
 * the fields placed there.
 */
#include "presentation/forms/form_field.h"
#include "presentation/forms/archive_fields.h"
#include "presentation/view/file_edit_area/edit_fields.h"
#include "presentation/view/search_area/search_fields.h"
#include "presentation/forms/search_form.h"
#include "presentation/widgets/date_picker_overlay.h"
#include "support/test_data_root.h"
#include "support/widget_helpers.h"
#include "utilities/clock.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QVBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <optional>

using namespace hozonix;
using namespace hozonix::test;
using namespace Qt::StringLiterals;

using Add = ArchiveFields<RegistrationForm>;
using Edit = ArchiveFields<EditForm>;

class TestInputFields : public QObject
{
    Q_OBJECT
    std::optional<QMainWindow> window;
    // Owned by the window as its central widget, so it is valid only from init() until cleanup()
    // resets the window.
    QWidget *page = nullptr;
    std::optional<RegistrationForm> registration;
    std::optional<EditForm> editing;
    std::optional<SearchForm> search;

    FileInformationCreate &record() { return registration->record(); }
    Archive &tab1() { return registration->archive(1); }

    // The page goes in as the last constructor argument and becomes the parent, so the window
    // deletes the field and the tests may keep plain pointers.
    template<typename Field, typename... Arguments>
    Field *place(Arguments &&...arguments)
    {
        auto *field = new Field(std::forward<Arguments>(arguments)..., page);
        page->layout()->addWidget(field);
        return field;
    }
    // A field of an information tab, showing the record with this number.
    template<typename Field, typename Form, typename... Arguments>
    Field *bound(qint64 number, bool enabled, Form &form, Arguments &&...arguments)
    {
        auto *field = place<Field>(form, std::forward<Arguments>(arguments)...);
        field->bind(number, enabled);
        return field;
    }

private Q_SLOTS:
    void init()
    {
        registration.emplace();
        editing.emplace();
        search.emplace();
        window.emplace();
        page = new QWidget;
        new QVBoxLayout(page);
        window->setCentralWidget(page);
        window->resize(1280, 900);
        window->show();
    }
    void cleanup()
    {
        // The window goes first because it deletes the fields, which work on the forms destroyed
        // after it.
        window.reset();
        registration.reset();
        editing.reset();
        search.reset();
        // A time fixed by one test would otherwise still hold in the next.
        Clock::setFixed(std::nullopt);
    }

    void amountBoxesKeepDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << u"12a"_s << u"12"_s;
        // The comma is dropped, not taken as the end of the number: "1,000" gives 1000, not 1.
        QTest::newRow("thousands separator") << u"1,000"_s << u"1000"_s;
        QTest::newRow("full-width digits") << u"１２3"_s << u"123"_s;
        // Both conversions at once: the full-width comma goes and the full-width digits become
        // ASCII, so six typed characters leave the five of "12000".
        QTest::newRow("full-width amount from an input method") << u"１２，０００"_s << u"12000"_s;
    }

    void amountBoxesKeepDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto *money = bound<Add::Money>(1, true, *registration);
        typeText(money->entry(), typed);
        QCOMPARE(money->text(), shown);
        // Rewriting the text must leave the cursor at its end, or the next digit typed would land
        // in the wrong place. For "12a" that is position 2.
        QCOMPARE(money->entry()->cursorPosition(), shown.size());
        QCOMPARE(tab1().archivesMoney->value(), shown.toLongLong());

        // The search box needs no bind(): it works on the one set of conditions, and typing alone
        // fills the lower bound.
        auto *searchMoney = place<NewSearchTextBoxMoneyFrom>(*search);
        typeText(searchMoney->entry(), typed);
        QCOMPARE(search->parameter().moneyFrom->value(), shown.toLongLong());
    }

    void clearingTheAmountMakesItAbsent()
    {
        auto *money = bound<Add::Money>(1, true, *registration);
        typeText(money->entry(), u"5"_s);
        QTest::keyClick(money->entry(), Qt::Key_Backspace);
        // An empty box leaves no amount at all, which is different from an amount of 0.
        QVERIFY(!tab1().archivesMoney);
        // Set after the field was bound, so validate() has to go by the flag as it stands when
        // called.
        record().isEditing = true;
        QVERIFY(!money->validate());
        QCOMPARE(money->errorText(), u"必須入力です。"_s);
    }

    // Required checks run only while a document is being edited.
    void requiredChecksFollowIsEditing_data()
    {
        QTest::addColumn<bool>("isEditing");
        QTest::addColumn<bool>("valid");
        QTest::newRow("no file chosen") << false << true;
        QTest::newRow("editing") << true << false;
    }

    void requiredChecksFollowIsEditing()
    {
        QFETCH(bool, isEditing);
        QFETCH(bool, valid);
        record().isEditing = isEditing;
        auto *supplier = bound<Add::SupliersName>(1, true, *registration);
        auto *date = bound<Add::TradingDate>(1, true, *registration);
        auto *money = bound<Add::Money>(1, true, *registration);
        // Placed only to take part in the page's validation; its own error text is not looked at.
        bound<Add::ItemName>(1, true, *registration);
        auto *type = bound<Add::DocumentType>(1, true, *registration, 200);

        // Checks the whole page in one call, and the error texts compared below are left on the
        // fields by it.
        QCOMPARE(form::validate(page), valid);
        for (LabeledField *field : std::initializer_list<LabeledField *> {supplier, date, money})
            QCOMPARE(field->errorText(), valid ? QString() : u"必須入力です。"_s);
        QCOMPARE(type->findChild<QComboBox *>()->currentText(), u"－"_s);
        QCOMPARE(supplier->caption(), u"取引先名 (100)"_s);
        QCOMPARE(money->caption(), u"金　　額 (10)"_s);
        QCOMPARE(date->caption(), u"取引日付"_s);
    }

    void typingWritesAsTypedAndSavingTrims()
    {
        record().isEditing = true;
        auto *supplier = bound<Add::SupliersName>(1, true, *registration);
        auto *remarks = bound<Add::Remarks>(1, true, *registration);
        typeText(supplier->entry(), u"  山田商事 "_s);
        typeText(remarks->entry(), u" 再発行 "_s);
        QVERIFY(form::validate(page));
        // A passing validation does not touch the value: the spaces are still there until
        // form::save() trims them.
        QCOMPARE(tab1().archivesSupliersName->value(), u"  山田商事 "_s);
        form::save(page);
        QCOMPARE(tab1().archivesSupliersName->value(), u"山田商事"_s);
        QCOMPARE(tab1().archivesRemarks->value(), u"再発行"_s);
    }

    void fieldsShowTheirRecordAndLimitLength()
    {
        tab1().archivesSupliersName = ArchivesSuppliersName(u"鈴木物産"_s);
        // A stored "no date" is shown as an empty box, not as some placeholder date.
        tab1().archivesTradingDate = ArchivesTradingDate(LocalDate::noDate());
        tab1().archivesMoney = ArchivesMoney(1200);
        QCOMPARE(bound<Add::SupliersName>(1, true, *registration)->text(), u"鈴木物産"_s);
        QCOMPARE(bound<Add::TradingDate>(1, true, *registration)->text(), QString());
        QCOMPARE(bound<Add::Money>(1, true, *registration)->text(), u"1200"_s);
        auto *appendName = bound<Edit::DocumentTypeAppendName>(1, true, *editing);
        QCOMPARE(appendName->entry()->maxLength(), 20);
        // The second argument of bound() decides whether the entry can be used; false leaves it
        // disabled.
        QVERIFY(!bound<Add::ItemName>(1, false, *registration)->entry()->isEnabled());
    }

    void theDatePickerOffersOnlyDatesUpToToday()
    {
        // Fixed before the picker opens, so that its last date is known: 15 June 2024.
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        auto *date = bound<Add::TradingDate>(1, true, *registration);
        QTest::mouseClick(date->entry(), Qt::LeftButton);
        DatePickerOverlay *picker = nullptr;
        // The picker may appear only after some events have run, so the search is repeated; the
        // inner parentheses keep the assignment a single macro argument that yields the pointer.
        QTRY_VERIFY((picker = window->findChild<DatePickerOverlay *>()));
        QCalendarWidget *calendar = picker->calendar();
        QCOMPARE(calendar->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2024, 6, 15));
        QCOMPARE(calendar->locale().language(), QLocale::Japanese);

        // Emitting the signal goes past the calendar's own maximum, so this reaches the check made
        // by the code that receives the date. The picker has to stay open after it.
        Q_EMIT calendar->clicked(QDate(2024, 6, 20)); // after today: not taken
        QVERIFY(window->findChild<DatePickerOverlay *>());
        Q_EMIT calendar->clicked(QDate(2024, 6, 3));
        QTRY_COMPARE(date->text(), u"2024-06-03"_s);
        QCOMPARE(tab1().archivesTradingDate->getString(), u"2024-06-03"_s);
    }

    void searchDatesClearToNoCondition()
    {
        // An invalid QTime with a valid date makes QDateTime use midnight.
        search->parameter().tradingDateFrom = ArchivesTradingDate(QDateTime(QDate(2024, 1, 1), QTime()));
        auto *from = place<NewSearchTextBoxTradingDateFrom>(*search);
        QCOMPARE(from->text(), u"2024-01-01"_s);
        QTest::mouseClick(buttonWithText(from, u"クリア"_s), Qt::LeftButton);
        QCOMPARE(from->text(), QString());
        QVERIFY(!search->parameter().tradingDateFrom);
        // Only the search date can be cleared with a button; the trading date of a record has
        // none.
        QVERIFY(!buttonWithText(bound<Add::TradingDate>(1, true, *registration), u"クリア"_s));
    }

    void searchTextsBecomeConditionsOnlyWhenNotEmpty()
    {
        auto *supplier = place<NewSearchTextBoxSuppliersName>(*search);
        typeText(supplier->entry(), u" 山田"_s);
        form::save(page);
        // Unlike the record's fields, a search text keeps its leading space when saved.
        QCOMPARE(search->parameter().suppliersName->value(), u" 山田"_s);
        supplier->entry()->clear();
        form::save(page);
        // An emptied box removes the condition instead of leaving one that holds an empty string.
        QVERIFY(!search->parameter().suppliersName);
        QCOMPARE(place<NewSearchTextBoxRemarks>(*search)->caption(), u"備考 (50)"_s);
    }

    void trashBoxesWriteTheFlag()
    {
        // Starts at 0 so that a single click has to turn it into 1.
        editing->record().electricFile.isTrash = ElectricFileIsTrash(0);
        auto *trash = place<EditCheckboxIsTrash>(*editing);
        trash->findChild<QCheckBox *>()->click();
        QCOMPARE(editing->record().electricFile.isTrash->value(), 1);
        auto *searchTrash = place<NewSearchCheckboxIsTrash>(*search);
        searchTrash->findChild<QCheckBox *>()->click();
        QCOMPARE(search->parameter().isTrash.value(), 1);
    }
};

QTEST_MAIN(TestInputFields)
#include "tst_input_fields.moc"
