#include "presentation/forms/form_field.h"
#include "presentation/view/file_add_area/add_fields.h"
#include "presentation/view/file_edit_area/edit_fields.h"
#include "presentation/view/search_area/search_fields.h"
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

namespace {

FileInformationCreate &record()
{
    return fileInformationCreateProvider().record();
}

Archive &tab1()
{
    return fileInformationCreateProvider().getArchive(1);
}

} // namespace

class TestInputFields : public QObject
{
    Q_OBJECT
    std::optional<QMainWindow> window;
    QWidget *form = nullptr;

    template<typename Field, typename... Arguments>
    Field *place(Arguments &&...arguments)
    {
        auto *field = new Field(std::forward<Arguments>(arguments)..., form);
        form->layout()->addWidget(field);
        return field;
    }

private Q_SLOTS:
    void init()
    {
        fileInformationCreateProvider().clear();
        fileInformationUpdateProvider().clear();
        newSearchParameterProvider().clear();
        window.emplace();
        form = new QWidget;
        new QVBoxLayout(form);
        window->setCentralWidget(form);
        window->resize(1280, 900);
        window->show();
    }
    void cleanup()
    {
        window.reset();
        Clock::setFixed(std::nullopt);
    }

    void amountBoxesKeepDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << u"12a"_s << u"12"_s;
        QTest::newRow("thousands separator") << u"1,000"_s << u"1000"_s;
        QTest::newRow("full-width digits") << u"１２3"_s << u"123"_s;
        QTest::newRow("full-width amount from an input method") << u"１２，０００"_s << u"12000"_s;
    }

    void amountBoxesKeepDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto *money = place<AddTextBoxMoney>(1, true, fileInformationCreateProvider());
        typeText(money->entry(), typed);
        QCOMPARE(money->text(), shown);
        QCOMPARE(money->entry()->cursorPosition(), shown.size());
        QCOMPARE(tab1().archivesMoney->value(), shown.toLongLong());

        auto *searchMoney = place<NewSearchTextBoxMoneyFrom>(newSearchParameterProvider());
        typeText(searchMoney->entry(), typed);
        QCOMPARE(newSearchParameterProvider().parameter().moneyFrom->value(), shown.toLongLong());
    }

    void clearingTheAmountMakesItAbsent()
    {
        auto *money = place<AddTextBoxMoney>(1, true, fileInformationCreateProvider());
        typeText(money->entry(), u"5"_s);
        QTest::keyClick(money->entry(), Qt::Key_Backspace);
        QVERIFY(!tab1().archivesMoney);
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
        auto *supplier = place<AddTextBoxSupliersName>(1, true, fileInformationCreateProvider());
        auto *date = place<AddTextBoxTradingDate>(1, true, fileInformationCreateProvider());
        auto *money = place<AddTextBoxMoney>(1, true, fileInformationCreateProvider());
        place<AddTextBoxItemName>(1, true, fileInformationCreateProvider());
        auto *type = place<AddDropDownDocumentType>(1, 200, true, fileInformationCreateProvider());

        QCOMPARE(form::validate(form), valid);
        for (LabeledField *field : std::initializer_list<LabeledField *> {supplier, date, money})
            QCOMPARE(field->errorText(), valid ? QString() : u"必須入力です。"_s);
        QCOMPARE(type->findChild<QComboBox *>()->currentText(), u"－"_s);
        QCOMPARE(supplier->caption(), u"取引先名 (100)"_s);
        QCOMPARE(money->caption(), u"金　　額 (10)"_s);
        QCOMPARE(date->caption(), u"取引日付"_s);
    }

    void savingTrimsAndValidatingWritesAsTyped()
    {
        record().isEditing = true;
        auto *supplier = place<AddTextBoxSupliersName>(1, true, fileInformationCreateProvider());
        auto *remarks = place<AddTextBoxRemarks>(1, true, fileInformationCreateProvider());
        typeText(supplier->entry(), u"  山田商事 "_s);
        typeText(remarks->entry(), u" 再発行 "_s);
        QVERIFY(form::validate(form));
        QCOMPARE(tab1().archivesSupliersName->value(), u"  山田商事 "_s);
        form::save(form);
        QCOMPARE(tab1().archivesSupliersName->value(), u"山田商事"_s);
        QCOMPARE(tab1().archivesRemarks->value(), u"再発行"_s);
    }

    void fieldsShowTheirRecordAndLimitLength()
    {
        tab1().archivesSupliersName = ArchivesSuppliersName(u"鈴木物産"_s);
        tab1().archivesTradingDate = ArchivesTradingDate(LocalDate::noDate());
        tab1().archivesMoney = ArchivesMoney(1200);
        QCOMPARE(place<AddTextBoxSupliersName>(1, true, fileInformationCreateProvider())->text(), u"鈴木物産"_s);
        QCOMPARE(place<AddTextBoxTradingDate>(1, true, fileInformationCreateProvider())->text(), QString());
        QCOMPARE(place<AddTextBoxMoney>(1, true, fileInformationCreateProvider())->text(), u"1200"_s);
        auto *appendName = place<EditTextBoxDocumentTypeAppendName>(1, true, fileInformationUpdateProvider());
        QCOMPARE(appendName->entry()->maxLength(), 20);
        QVERIFY(!place<AddTextBoxItemName>(1, false, fileInformationCreateProvider())->entry()->isEnabled());
    }

    void theDatePickerOffersOnlyDatesUpToToday()
    {
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        auto *date = place<AddTextBoxTradingDate>(1, true, fileInformationCreateProvider());
        QTest::mouseClick(date->entry(), Qt::LeftButton);
        DatePickerOverlay *picker = nullptr;
        QTRY_VERIFY((picker = window->findChild<DatePickerOverlay *>()));
        QCalendarWidget *calendar = picker->calendar();
        QCOMPARE(calendar->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2024, 6, 15));
        QCOMPARE(calendar->locale().language(), QLocale::Japanese);

        Q_EMIT calendar->clicked(QDate(2024, 6, 20)); // after today: not taken
        QVERIFY(window->findChild<DatePickerOverlay *>());
        Q_EMIT calendar->clicked(QDate(2024, 6, 3));
        QTRY_COMPARE(date->text(), u"2024-06-03"_s);
        QCOMPARE(tab1().archivesTradingDate->getString(), u"2024-06-03"_s);
    }

    void searchDatesClearToNoCondition()
    {
        newSearchParameterProvider().parameter().tradingDateFrom = ArchivesTradingDate(QDateTime(QDate(2024, 1, 1), QTime()));
        auto *from = place<NewSearchTextBoxTradingDateFrom>(newSearchParameterProvider());
        QCOMPARE(from->text(), u"2024-01-01"_s);
        QTest::mouseClick(buttonWithText(from, u"クリア"_s), Qt::LeftButton);
        QCOMPARE(from->text(), QString());
        QVERIFY(!newSearchParameterProvider().parameter().tradingDateFrom);
        QVERIFY(!buttonWithText(place<AddTextBoxTradingDate>(1, true, fileInformationCreateProvider()), u"クリア"_s));
    }

    void searchTextsBecomeConditionsOnlyWhenNotEmpty()
    {
        auto *supplier = place<NewSearchTextBoxSuppliersName>(newSearchParameterProvider());
        typeText(supplier->entry(), u" 山田"_s);
        form::save(form);
        QCOMPARE(newSearchParameterProvider().parameter().suppliersName->value(), u" 山田"_s);
        supplier->entry()->clear();
        form::save(form);
        QVERIFY(!newSearchParameterProvider().parameter().suppliersName);
        QCOMPARE(place<NewSearchTextBoxRemarks>(newSearchParameterProvider())->caption(), u"備考 (50)"_s);
    }

    void trashBoxesWriteTheFlag()
    {
        fileInformationUpdateProvider().record().electricFile.isTrash = ElectricFileIsTrash(0);
        auto *trash = place<EditCheckboxIsTrash>(fileInformationUpdateProvider());
        trash->findChild<QCheckBox *>()->click();
        QCOMPARE(fileInformationUpdateProvider().record().electricFile.isTrash->value(), 1);
        auto *searchTrash = place<NewSearchCheckboxIsTrash>(newSearchParameterProvider());
        searchTrash->findChild<QCheckBox *>()->click();
        QCOMPARE(newSearchParameterProvider().parameter().isTrash->value(), 1);
    }
};

QTEST_MAIN(TestInputFields)
#include "tst_input_fields.moc"
